/*
 * Drives the stations window's Print Test from start to finish. A station whose printer does not
 * exist is stored, and the button opens the report preview. The preview's Print button opens the
 * print dialog, where the Grill queue is chosen. The test waits for the new job on that capture
 * queue and converts it to text. Report error boxes are routed to the captured message service, so
 * any report error fails the final check. The test is skipped when the scheduler directory
 * variable is not set.
 */
#include "CaptureQueues.h"
#include "ModalDriver.h"
#include "PrintSpooler.h"
#include "SettingsWindowsFixture.h"
#include "StationsMgtForm.h"
#include "TrpErrorBox.h"
#include "TrpPreviewPages.h"
#include "TrpPrintDialog.h"
#include "TrpPrinters.h"
#include "TrpReport.h"
#include "TrpReportUi.h"

#include <QComboBox>
#include <QPushButton>
#include <QToolButton>

// Print Test of the stations window through the private test scheduler: the preview of the test receipt,
// then its print dialog, and the job on a capture queue.
namespace {

class StationsTestPrint : public SettingsWindowsFixture {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("VELORIA_TEST_CUPS_DIR")) {
            GTEST_SKIP() << "runs under ctest, with the test scheduler";
        }
        SettingsWindowsFixture::SetUp();
        // The current spooler is cleared and the report printer list is reset before the report UI
        // is installed.
        PrintSpooler::setCurrent(nullptr);
        TrpPrinters::reset();
        TrpReportUi::install();
        // Report errors become error message boxes in the captured service, so the final check on
        // messages catches them.
        TrpErrorBox::setHandler([](const QString& text) {
            MessageService::current().show(
                {QLatin1String(TrpErrorBox::Caption), text, MessageIcon::Error, MbOk});
        });
    }
    // The error handler is cleared so that later tests do not route report errors into this
    // fixture's message service.
    void TearDown() override {
        TrpErrorBox::setHandler({});
        TrpPrinters::reset();
        SettingsWindowsFixture::TearDown();
    }
};

TEST_F(StationsTestPrint, ThePreviewShowsTheTestReceiptWhichPrintsOnThePrinterChosenInTheDialog) {
    // The selected station's printer does not exist: it plays no part in the test print.
    db.exec(
        QStringLiteral("INSERT INTO KitchenStations (Customer_ID, Restaurant_ID, Outlet_ID, Station_Name, "
                       "isActive) VALUES (1, 2, 3, 'Nowhere', 1)"));
    TStationsMgtForm form(outletContext);
    const int before = jobCount("Grill");
    bool printed = false;
    // This form of whenModal takes a predicate first: only a preview dialog whose report already
    // has pages is answered.
    whenModal<QDialog>(
        [&](QDialog* window) {
            return window->objectName() == QStringLiteral("TrpPreviewForm") &&
                   form.rep_Test->previewPages().count() > 0;
        },
        [&](QDialog* preview) {
            EXPECT_EQ(form.rep_Test->previewPages().count(), 1);
            // An empty printer with ShowDialog set means the station's printer plays no part; the
            // print dialog picks the printer.
            EXPECT_TRUE(form.rep_Test->PrintOptions().Printer.isEmpty());
            EXPECT_TRUE(form.rep_Test->PrintOptions().ShowDialog);
            // Clicking Print opens the print dialog modally inside the preview, so its handler
            // must be registered before that click.
            whenModal<TrpPrintDialog>([&](TrpPrintDialog* dialog) {
                auto* printer = child<QComboBox>(dialog, "cb_Printer");
                printer->setCurrentIndex(printer->findText(QStringLiteral("Grill")));
                child<QPushButton>(dialog, "btn_OK")->click();
                printed = true;
            });
            child<QToolButton>(preview, "btn_Print")->click();
            child<QToolButton>(preview, "btn_Close")->click();
        });
    form.testPrintButton->click();
    ASSERT_TRUE(printed);
    EXPECT_TRUE(form.rep_Test->fileName().endsWith(QStringLiteral("/Reports/en/rep_TestReceipt_80.xml")))
        << form.rep_Test->fileName().toStdString();
    // The count is compared with the count taken before the print, so jobs already on the Grill
    // queue do not satisfy the wait.
    ASSERT_TRUE(waitForJobs("Grill", before + 1));
    // pdftotext given "-" writes the extracted text to standard output, which runTool returns.
    const QString text =
        runTool(QStringLiteral("pdftotext"), {newestJob(QStringLiteral("Grill")), QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("Test Check"))) << text.toStdString();
    EXPECT_TRUE(messages.shown.empty());
}

} // namespace
