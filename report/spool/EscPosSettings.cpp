#include "EscPosSettings.h"

#include "PrintSpooler.h"

#include <algorithm>
#include <cmath>

namespace {

[[noreturn]] void badOption(const QString& queue, const char* name, const QString& value, const char* takes) {
    throw SpoolError(QStringLiteral("Printer \"%1\": the queue option %2 is \"%3\"; it takes %4")
                         .arg(queue, QLatin1String(name), value, QLatin1String(takes)));
}

// A whole number in [low, high] (and a multiple of `step`), or the option's error.
int wholeNumber(const QString& queue, const char* name, const QString& value, int low, int high, int step,
                const char* takes) {
    bool ok = false;
    const int number = value.trimmed().toInt(&ok);
    if (!ok || number < low || number > high || number % step != 0) {
        badOption(queue, name, value, takes);
    }
    return number;
}

// Millimetres in [0, high] to a tenth, or the option's error.
double millimetres(const QString& queue, const char* name, const QString& value, double high,
                   const char* takes) {
    bool ok = false;
    const double number = value.trimmed().toDouble(&ok);
    if (!ok || !(number >= 0 && number <= high) || std::abs(number * 10 - std::round(number * 10)) > 1e-6) {
        badOption(queue, name, value, takes);
    }
    return number;
}

} // namespace

int EscPosSettings::rows(double millimetres) const {
    return static_cast<int>(std::lround(millimetres / 25.4 * verticalDpi()));
}

EscPosSettings EscPosSettings::fromQueueOptions(const QString& queue,
                                                const std::function<QString(const char*)>& option) {
    EscPosSettings settings;
    // The head's kind first: its defaults, which the options after it may change.
    if (const QString head = option("veloria-head"); head == QStringLiteral("impact")) {
        settings.head = Head::Impact;
        settings.dots = ImpactDots;
        settings.dpi = ImpactDpi;
        settings.dpiDown = ImpactDpiDown;
        settings.band = ImpactBand;
        settings.beeper = Beeper::DrawerBell; // an external buzzer on the drawer port
    } else if (!head.isEmpty() && head != QStringLiteral("thermal")) {
        badOption(queue, "veloria-head", head, "thermal or impact");
    }
    const bool impact = settings.head == Head::Impact;
    if (const QString ribbon = option("veloria-ribbon"); !ribbon.isEmpty()) {
        if (ribbon == QStringLiteral("red")) {
            settings.red = impact;
        } else if (ribbon != QStringLiteral("black")) {
            badOption(queue, "veloria-ribbon", ribbon,
                      "black, or red for an impact head's black and red ribbon");
        }
    }
    if (const QString dots = option("veloria-dots"); !dots.isEmpty()) {
        // A raster row is sent as whole bytes of dots; a column image, a byte per dot across.
        settings.dots = impact ? wholeNumber(queue, "veloria-dots", dots, 8, 2048, 1,
                                             "the dots a line prints across, from 8 to 2048 (200 for 76 mm "
                                             "paper, 150 for 57.5 mm)")
                               : wholeNumber(queue, "veloria-dots", dots, 8, 2048, 8,
                                             "the dots a line prints across, a multiple of 8 from 8 to 2048 "
                                             "(576 for 80 mm paper, 384 for 58 mm)");
    }
    if (const QString dpi = option("veloria-dpi"); !dpi.isEmpty()) {
        settings.dpi =
            wholeNumber(queue, "veloria-dpi", dpi, 60, 600, 1,
                        "the printer's dots per inch, a whole number from 60 to 600 (203 or 180; 80 "
                        "for an impact head)");
    }
    if (const QString dpi = option("veloria-dpi-down"); !dpi.isEmpty()) {
        settings.dpiDown =
            wholeNumber(queue, "veloria-dpi-down", dpi, 60, 600, 1,
                        "the printer's dots per inch down the paper, a whole number from 60 to "
                        "600 (72 for an impact head)");
    }
    if (const QString cut = option("veloria-cut"); !cut.isEmpty()) {
        static const struct {
            const char* name;
            Cut cut;
        } cuts[] = {{"partial", Cut::Partial},
                    {"full", Cut::Full},
                    {"partial-here", Cut::PartialHere},
                    {"full-here", Cut::FullHere},
                    {"none", Cut::None}};
        const auto* known = std::find_if(std::begin(cuts), std::end(cuts),
                                         [&cut](const auto& c) { return cut == QLatin1String(c.name); });
        if (known == std::end(cuts)) {
            badOption(queue, "veloria-cut", cut, "partial, full, partial-here, full-here or none");
        }
        settings.cut = known->cut;
    }
    // A cut at the cutter needs no feed of its own; the others leave the last line under the blade or the
    // tear bar unless the paper is fed past it.
    if (settings.cut == Cut::PartialHere || settings.cut == Cut::FullHere || settings.cut == Cut::None) {
        settings.feed = FeedWithoutCutterFeed;
    }
    // veloria-feed has counted dot rows since the first receipt queues, and sites keep it in their
    // scheduler's printers.conf: it keeps that meaning, at the queue's resolution. veloria-feed-mm says the
    // same in millimetres and wins when a queue has both.
    if (const QString feed = option("veloria-feed"); !feed.isEmpty()) {
        const int rows = wholeNumber(queue, "veloria-feed", feed, 0, 1000, 1,
                                     "the dot rows fed after the ticket, a whole number from 0 to 1000");
        settings.feed = rows * 25.4 / settings.verticalDpi();
    }
    if (const QString feed = option("veloria-feed-mm"); !feed.isEmpty()) {
        settings.feed = millimetres(queue, "veloria-feed-mm", feed, 50,
                                    "the millimetres of paper fed after the ticket, from 0 to 50");
    }
    if (const QString trim = option("veloria-trim"); !trim.isEmpty()) {
        if (trim == QStringLiteral("off")) {
            settings.trim.reset();
        } else {
            settings.trim = millimetres(queue, "veloria-trim", trim, 50,
                                        "the millimetres of blank paper kept above and below the ticket, "
                                        "from 0 to 50, or off");
        }
    }
    if (const QString beeps = option("veloria-beep"); !beeps.isEmpty()) {
        settings.beeps = wholeNumber(queue, "veloria-beep", beeps, 0, 9, 1,
                                     "the beeps a ticket sounds, a whole number from 0 to 9");
    }
    if (const QString beeper = option("veloria-beeper"); !beeper.isEmpty()) {
        if (beeper == QStringLiteral("epson")) {
            settings.beeper = Beeper::Function48;
        } else if (beeper == QStringLiteral("escb")) {
            settings.beeper = Beeper::EscB;
        } else if (beeper == QStringLiteral("bell")) {
            settings.beeper = Beeper::DrawerBell;
        } else {
            badOption(queue, "veloria-beeper", beeper, "epson, escb or bell");
        }
    }
    // An impact head prints 8 rows a pass whatever the band asked for a raster image.
    if (const QString band = option("veloria-band"); !band.isEmpty() && !impact) {
        settings.band = wholeNumber(queue, "veloria-band", band, 1, 255, 1,
                                    "the dot rows of one raster image, a whole number from 1 to 255");
    }
    return settings;
}
