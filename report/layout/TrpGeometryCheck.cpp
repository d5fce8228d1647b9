/*
 * Walks every report page, each band on a page and each view in a band, and collects one line for
 * each geometry value that could not be printed, in the form "<name>: <property> <value> cannot be
 * printed". Findings::check turns the value into report pixels (paper and margins from millimetres
 * through TrpPixelsPerMm) and requires the result to be finite and within MaxPixels either way.
 * Sizes must also be zero or more, and paper dimensions above zero. Children that are not pages,
 * bands or views are skipped, and an empty list means every checked value passed.
 */
#include "TrpGeometryCheck.h"

#include "core/TrpTypes.h"
#include "model/TrpBand.h"
#include "model/TrpReport.h"
#include "model/TrpReportPage.h"
#include "model/TrpView.h"

#include <cmath>

namespace {

// Size allows zero, Area needs a value above zero, and Position allows either sign; all three
// share the finiteness test and the MaxPixels bound.
enum class Need { Size, Area, Position };

class Findings {
public:
    // `scale` turns the value into report pixels (millimetres for the paper and margins).
    void check(const QString& object, const char* property, double value, Need need, double scale = 1) {
        const double pixels = value * scale;
        // The bound is taken on the absolute pixels, so a Left of -20 passes as a Position while
        // the same value as a Width fails the Size test; NaN and infinities always fail.
        bool printable = std::isfinite(pixels) && std::abs(pixels) <= TrpGeometryCheck::MaxPixels;
        if (need == Need::Size) {
            printable = printable && value >= 0;
        } else if (need == Need::Area) {
            printable = printable && value > 0;
        }
        if (!printable) {
            // The offending value is written with up to 10 significant digits.
            lines.append(QStringLiteral("%1: %2 %3 cannot be printed")
                             .arg(object, QLatin1String(property), QString::number(value, 'g', 10)));
        }
    }

    QStringList lines;
};

} // namespace

QStringList TrpGeometryCheck::problems(const TrpReport& report) {
    Findings found;
    for (const auto& pageObject : report.objects()) {
        const auto* page = dynamic_cast<const TrpReportPage*>(pageObject.get());
        if (page == nullptr) {
            continue;
        }
        const QString& name = page->Name();
        // Paper sizes are Area checks, so a zero paper width is reported, unlike a zero band
        // Width.
        found.check(name, "PaperWidth", page->PaperWidth(), Need::Area, TrpPixelsPerMm);
        found.check(name, "PaperHeight", page->PaperHeight(), Need::Area, TrpPixelsPerMm);
        found.check(name, "LeftMargin", page->LeftMargin(), Need::Position, TrpPixelsPerMm);
        found.check(name, "RightMargin", page->RightMargin(), Need::Position, TrpPixelsPerMm);
        found.check(name, "TopMargin", page->TopMargin(), Need::Position, TrpPixelsPerMm);
        found.check(name, "BottomMargin", page->BottomMargin(), Need::Position, TrpPixelsPerMm);
        for (const auto& bandObject : page->objects()) {
            const auto* band = dynamic_cast<const TrpBand*>(bandObject.get());
            if (band == nullptr) {
                continue;
            }
            // Band and view geometry is already in report pixels, so no scale is passed.
            found.check(band->Name(), "Top", band->Top(), Need::Position);
            found.check(band->Name(), "Width", band->Width(), Need::Size);
            found.check(band->Name(), "Height", band->Height(), Need::Size);
            for (const auto& viewObject : band->objects()) {
                const auto* view = dynamic_cast<const TrpView*>(viewObject.get());
                if (view == nullptr) {
                    continue;
                }
                found.check(view->Name(), "Left", view->Left(), Need::Position);
                found.check(view->Name(), "Top", view->Top(), Need::Position);
                found.check(view->Name(), "Width", view->Width(), Need::Size);
                found.check(view->Name(), "Height", view->Height(), Need::Size);
            }
        }
    }
    return found.lines;
}
