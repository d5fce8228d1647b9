// The report's output operations: printing the prepared pages and showing them in the preview window.

#include "TrpPreviewHook.h"
#include "TrpPreviewPagesSource.h"
#include "TrpReportPrinter.h"
#include "layout/TrpPreviewPages.h"
#include "model/TrpReport.h"

bool TrpReport::Print(const TrpDocumentPrinted& printed, const std::function<void()>& betweenPages) {
    const TrpPreviewPagesSource pages(PreviewPages());
    const auto hook = [&betweenPages] {
        if (betweenPages) {
            betweenPages();
        }
        return false;
    };
    return TrpReportPrinter::Print(*this, pages, 1, hook, printed);
}

void TrpReport::ShowReport(bool clearLastReport) {
    if (clearLastReport) {
        PreviewPages().Clear();
    }
    const TrpPreviewPagesSource pages(PreviewPages());
    TrpPreviewHook::show(*this, pages, [this] { PrepareReport(false); });
}
