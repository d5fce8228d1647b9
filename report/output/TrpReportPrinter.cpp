/*
 * Prints a report's pages on the selected printer. print selects and checks the printer and may
 * let the dialog edit the options. printDocument then sends the chosen pages as one spool job.
 * When print returns, the options are restored from a copy and the printer's bin and duplex go
 * back to its defaults, so neither carries over into the next job. Page settings are applied again
 * only when a page's paper key differs from the previous page's. The job starts at the first page
 * that prints, so a selection printing nothing starts no job.
 */
#include "TrpReportPrinter.h"

#include "TrpPageNumbers.h"
#include "TrpPageSource.h"
#include "TrpPrintDialogHook.h"
#include "TrpPrinters.h"
#include "core/TrpErrorBox.h"
#include "model/TrpReport.h"
#include "spool/PrintSpooler.h"

#include <QScopeGuard>
#include <cmath>
#include <optional>

namespace {

// The driver's duplex codes: 0 its default, 1 long edge, 2 short edge.
int duplexCode(TrpDuplexMode mode) {
    // Simplex and none both map to 0, the driver's default.
    switch (mode) {
    case TrpDuplexMode::dmVertical:
        return 1;
    case TrpDuplexMode::dmHorizontal:
        return 2;
    case TrpDuplexMode::dmNone:
    case TrpDuplexMode::dmSimplex:
        break;
    }
    return 0;
}

// What decides whether a page needs settings of its own: paper code, size in whole millimetres, bin,
// orientation, duplex.
struct PaperKey {
    int paper;
    // Sizes are rounded to whole millimetres, so 80.0 and 80.02 give the same key and force no
    // change of settings.
    long width;
    long height;
    int bin;
    TrpPrintOrientation orientation;
    TrpDuplexMode duplex;
    bool operator==(const PaperKey&) const = default;
};

PaperKey keyOf(const TrpPageSettings& f, TrpDuplexMode duplex) {
    return {f.PaperSize, std::lround(f.PaperWidth), std::lround(f.PaperHeight), f.Bin, f.Orientation, duplex};
}

// The message of a refusal names the printer, so that the operator knows which queue to look at.
[[noreturn]] void raiseNamed(const QString& printer, const QString& reason) {
    // A reason that already names the printer in quotes is thrown as it is, so the name does not
    // appear twice.
    if (reason.contains(QLatin1Char('"') + printer + QLatin1Char('"'))) {
        throw SpoolError(reason);
    }
    throw SpoolError(QStringLiteral("Printer \"%1\": %2").arg(printer, reason));
}

void printDocument(const TrpReport& report, const TrpPageSource& pages, TrpCustomPrinter& printer,
                   TrpDuplexMode duplex, const std::function<bool()>& betweenPages,
                   const TrpDocumentPrinted& printed) {
    const TrpPrintOptions& options = report.PrintOptions();
    const TrpPageNumbers numbers(options.PageNumbers);
    const int count = pages.pageCount();
    // Copies below 1 count as 1. Collated copies are repeated passes over the pages, each printed
    // once by the driver; uncollated, one pass with the driver repeating each page. For example, 3
    // collated copies give 3 passes and driverCopies 1.
    const int copies = std::max(1, options.Copies);
    const int passes = options.Collate ? copies : 1;
    const int driverCopies = options.Collate ? 1 : copies;
    const QString title = TrpReportPrinter::jobTitle(report);

    std::unique_ptr<SpoolJob> job;
    std::optional<PaperKey> previous;
    SpoolPageSettings firstPage;
    try {
        for (int pass = 0; pass < passes; ++pass) {
            for (int n = 0; n < count; ++n) {
                // Reverse walks indexes from the last, but page stays the page's own number from
                // 1, so the range and odd or even tests apply to real numbers: with 5 pages, n 0
                // gives index 4, page 5.
                const int index = options.Reverse ? count - 1 - n : n;
                const int page = index + 1;
                if (!numbers.includes(page) ||
                    (options.PrintPages == TrpPrintPages::ppOdd && page % 2 == 0) ||
                    (options.PrintPages == TrpPrintPages::ppEven && page % 2 == 1)) {
                    continue;
                }
                // The handler runs only before pages that print; true aborts a started job and
                // returns without calling printed.
                if (betweenPages && betweenPages()) {
                    if (job) {
                        job->abort();
                    }
                    return;
                }
                const TrpPageSettings format = pages.pageFormat(index);
                const PaperKey key = keyOf(format, duplex);
                // The first page, or a key differing from the previous one, applies new settings
                // before the job starts or the page begins.
                if (!previous || !(*previous == key)) {
                    printer.applyPageSettings(printer.pageSettings(
                        format.PaperSize, format.Orientation == TrpPrintOrientation::poLandscape,
                        format.PaperWidth, format.PaperHeight, driverCopies, format.Bin, duplexCode(duplex)));
                    previous = key;
                }
                if (!job) {
                    // The job starts only after the first page's settings are applied, so
                    // firstPage holds that page's settings.
                    job = PrintSpooler::current().startJob(printer.Name, title, options.PrnOutFileName);
                    firstPage = printer.DeviceMode;
                }
                job->beginPage(printer.DeviceMode);
                // The page's origin on the paper's top left corner, whatever the device cannot reach.
                const double dpi = job->resolution();
                const double dpiDown = job->resolutionDown();
                pages.drawPage(index, job->painter(), dpi / 96.0, dpiDown / 96.0,
                               -printer.LeftOffset * dpi / 25.4, -printer.TopOffset * dpiDown / 25.4, true);
                job->endPage();
            }
        }
        if (job) {
            if (options.HandOver) {
                job->finish();
            } else {
                job->finishUnsent();
            }
        }
    } catch (const SpoolError& e) {
        // A spool error aborts the job and is thrown again naming the printer; any other exception
        // aborts the job and passes on unchanged.
        if (job) {
            job->abort();
        }
        raiseNamed(printer.Name, e.message());
    } catch (...) {
        if (job) {
            job->abort();
        }
        throw;
    }
    // printed is called only for a job that completed; a selection with no page printed makes no
    // call.
    if (job && printed) {
        printed(TrpPrintedDocument{printer.Name, title, firstPage, job->document(), job->queueState(),
                                   job->notice(), job->jobId()});
    }
}

} // namespace

QString TrpReportPrinter::jobTitle(const TrpReport& report) {
    // The title falls back in order: the job title, the report name, the file name, then
    // DefaultTitle.
    if (!report.PrintOptions().JobTitle.isEmpty()) {
        return report.PrintOptions().JobTitle;
    }
    if (!report.ReportOptions().Name.isEmpty()) {
        return report.ReportOptions().Name;
    }
    if (!report.fileName().isEmpty()) {
        return report.fileName();
    }
    return QString::fromLatin1(DefaultTitle);
}

bool TrpReportPrinter::print(TrpReport& report, const TrpPageSource& pages, int currentPage,
                             const std::function<bool()>& betweenPages, const TrpDocumentPrinted& printed) {
    TrpPrinters& printers = TrpPrinters::instance();
    // Without physical printers an error box is shown and false returned, without an exception,
    // unlike an uninitialized printer below.
    if (!printers.hasPhysicalPrinters()) {
        TrpErrorBox::show(QString::fromLatin1(NoPrinters));
        return false;
    }
    TrpPrintOptions& options = report.PrintOptions();
    const TrpPrintOptions kept = options;
    // Options edited by the dialog are restored on every return and throw; the printer selection
    // made below is kept.
    const auto restore = qScopeGuard([&options, &kept] { options = kept; });
    TrpDuplexMode duplex = options.Duplex;

    // An unknown or empty printer name keeps the earlier selection, so the ticket prints on that
    // printer.
    printers.selectPrinter(options.Printer);
    if (options.ShowDialog) {
        if (!TrpPrintDialogHook::show(options, currentPage, pages.pageCount())) {
            return false;
        }
        // After OK, the printer and duplex the dialog left in the options are used.
        printers.selectPrinter(options.Printer);
        duplex = options.Duplex;
    }
    // The job holds its printer: handlers run between pages may read the printer list again meanwhile.
    const std::shared_ptr<TrpCustomPrinter> printer = printers.printerForJob();
    if (printer == nullptr || !printer->Initialized) {
        // Nothing can print: saying so to the caller keeps the ticket from counting as printed.
        throw SpoolError(
            QStringLiteral("%1: \"%2\"")
                .arg(QLatin1String(InvalidPrinter), printer != nullptr ? printer->Name : QString()));
    }
    // The printer is captured by shared pointer, so the reset reaches it even if the list was
    // refreshed meanwhile; it also runs when printDocument throws.
    const auto resetChoices = qScopeGuard([printer] {
        printer->DeviceMode.bin = printer->DefaultBin;
        printer->DeviceMode.duplex = printer->DefaultDuplex;
    });
    printDocument(report, pages, *printer, duplex, betweenPages, printed);
    // True also when betweenPages stopped the job or no page matched the selection.
    return true;
}
