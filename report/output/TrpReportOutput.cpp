// The report's output operations: printing the prepared pages and showing them in the preview window.

#include "TrpPreviewHook.h"
#include "TrpPreviewPagesSource.h"
#include "TrpReportPrinter.h"
#include "layout/TrpPreviewPages.h"
#include "model/TrpReport.h"

bool TrpReport::print(const TrpDocumentPrinted& printed, const std::function<void()>& betweenPages) {
    const TrpPreviewPagesSource pages(previewPages());
    // The handler runs between pages, and the hook always returns false, so printing from here is
    // never stopped early.
    const auto hook = [&betweenPages] {
        if (betweenPages) {
            betweenPages();
        }
        return false;
    };
    // Page 1 is passed as the current page for the print dialog.
    return TrpReportPrinter::print(*this, pages, 1, hook, printed);
}

void TrpReport::showReport(bool clearLastReport) {
    if (clearLastReport) {
        previewPages().clear();
    }
    const TrpPreviewPagesSource pages(previewPages());
    // The pages are prepared after the window opens, into the same pages the source reads.
    TrpPreviewHook::show(*this, pages, [this] { prepareReport(false); });
}
