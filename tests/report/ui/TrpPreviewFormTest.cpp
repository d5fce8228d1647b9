/*
 * Tests the report preview window, the print dialog and the no-printer error against a folder
 * spooler that records print jobs instead of printing them. The fixture installs three folder
 * printers with Kitchen selected, binds the report windows and sends error boxes to the current
 * message service, which the `messages` field captures. TearDown clears every hook and the spooler
 * so that no test sees another's state. Steps inside modal windows are armed with whenModal before
 * the call that opens the window. Afterwards each test checks the spooler's jobs, the shared
 * printer selection and the captured messages.
 */
#include "TrpPreviewForm.h"

#include "CapturingMessageService.h"
#include "ModalDriver.h"
#include "PdfFolderSpooler.h"
#include "TextPageSource.h"
#include "TrpErrorBox.h"
#include "TrpPreviewHook.h"
#include "TrpPreviewPages.h"
#include "TrpPrintDialog.h"
#include "TrpPrintDialogHook.h"
#include "TrpPrinters.h"
#include "TrpReport.h"
#include "TrpReportUi.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Folder printers, the report's windows bound, the report's message boxes going to the message service.
class ReportWindows : public ::testing::Test {
protected:
    void SetUp() override {
        // The three printer names fix the combo order the tests index by: 0 Kitchen, 1 Grill, 2
        // Packaging.
        spooler = std::make_unique<PdfFolderSpooler>(dir.path(), QStringList{"Kitchen", "Grill", "Packaging"},
                                                     QStringLiteral("Kitchen"));
        // The spooler is made current before TrpPrinters::reset, so the printer list is read again
        // from this spooler and not from the one a previous test left.
        PrintSpooler::setCurrent(spooler.get());
        TrpPrinters::reset();
        TrpReportUi::install();
        // Error boxes go to whichever message service is current, so the tests read them from
        // `messages` and no real box blocks the run.
        TrpErrorBox::setHandler([](const QString& text) {
            MessageService::current().show(
                {QLatin1String(TrpErrorBox::Caption), text, MessageIcon::Error, MbOk});
        });
    }
    // Handlers are cleared and the printer list is reset before the spooler is unset, because the
    // spooler is destroyed with the fixture.
    void TearDown() override {
        TrpErrorBox::setHandler({});
        TrpPrintDialogHook::setHandler({});
        TrpPreviewHook::setHandler({});
        TrpPrinters::reset();
        PrintSpooler::setCurrent(nullptr);
    }
    // Reads the printer selected in the process-wide list, which the print dialog changes while it
    // is open.
    QString selected() const { return TrpPrinters::instance().Printer()->Name; }

    QTemporaryDir dir;
    std::unique_ptr<PdfFolderSpooler> spooler;
    CapturingMessageService messages;
    ModalWatchdog watchdog;
};

TEST_F(ReportWindows, TestReceiptPreviewPrintsThroughTheDialog) {
    // As the stations window does it: load, prepare, no printer name, the dialog, showReport.
    TrpReport report;
    // The template is read from the source tree named by VELORIA_SOURCE_DIR, so the test fails at
    // once when that variable is unset.
    ASSERT_TRUE(report.loadFromFile(qEnvironmentVariable("VELORIA_SOURCE_DIR") +
                                    QStringLiteral("/templates/rep_TestReceipt_80.xml")));
    ASSERT_TRUE(report.prepareReport(true));
    // An empty printer name together with ShowDialog makes the preview's Print button go through
    // the print dialog instead of printing straight away.
    report.PrintOptions().Printer = QString();
    report.PrintOptions().ShowDialog = true;
    // The expected title falls back to "Preview" when the report has no name, as the no-printer
    // test also checks.
    const QString caption =
        report.ReportOptions().Name.isEmpty() ? QStringLiteral("Preview") : report.ReportOptions().Name;
    const TrpPreviewPages& pages = report.previewPages();
    bool cancelledChecked = false;
    bool printedChecked = false;

    // The condition holds the steps back until the report's pages exist, so the zoom and page
    // checks see a filled preview.
    whenModal<TrpPreviewForm>(
        [&](TrpPreviewForm*) { return pages.count() > 0; },
        [&](TrpPreviewForm* form) {
            EXPECT_EQ(form->windowTitle(), caption);
            EXPECT_TRUE(form->windowState() & Qt::WindowMaximized);
            EXPECT_TRUE(form->isModal());
            auto* zoom = child<QComboBox>(form, "cb_Zoom");
            QStringList entries;
            for (int i = 0; i < zoom->count(); ++i) {
                entries.append(zoom->itemText(i));
            }
            EXPECT_EQ(entries,
                      QStringList({"25%", "50%", "75%", "100%", "150%", "200%", "Page width", "Whole page"}));
            EXPECT_EQ(zoom->currentText(), QStringLiteral("100%"));
            EXPECT_DOUBLE_EQ(form->Zoom(), 1);
            // setCurrentIndex does not emit activated, so the signal is emitted by hand. Index 5
            // is "200%", which sets Zoom to 2.
            zoom->setCurrentIndex(5);
            Q_EMIT zoom->activated(5);
            EXPECT_DOUBLE_EQ(form->Zoom(), 2);
            // Index 7 is "Whole page", which fits the receipt into the window and so must come out
            // below 200%.
            zoom->setCurrentIndex(7);
            Q_EMIT zoom->activated(7);
            EXPECT_LT(form->Zoom(), 2) << "the whole receipt fits the window";
            // The receipt has one page, so the form is on page 1 and Next is disabled.
            EXPECT_EQ(form->currentPage(), 1);
            EXPECT_FALSE(child<QToolButton>(form, "btn_Next")->isEnabled());

            auto* printButton = child<QToolButton>(form, "btn_Print");
            ASSERT_TRUE(printButton->isEnabled());

            // Cancel: the printer chosen in the dialog is not kept, nothing prints.
            whenModal<TrpPrintDialog>(
                [](TrpPrintDialog*) { return true; },
                [&](TrpPrintDialog* dialog) {
                    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Print"));
                    auto* printer = child<QComboBox>(dialog, "cb_Printer");
                    EXPECT_EQ(printer->currentText(), QStringLiteral("Kitchen"));
                    EXPECT_TRUE(child<QRadioButton>(dialog, "rb_All")->isChecked());
                    EXPECT_EQ(child<QSpinBox>(dialog, "edt_Copies")->value(), 1);
                    EXPECT_TRUE(child<QCheckBox>(dialog, "chk_Collate")->isChecked());
                    printer->setCurrentIndex(printer->findText(QStringLiteral("Grill")));
                    EXPECT_EQ(selected(), QStringLiteral("Grill")) << "selected at once";
                    child<QPushButton>(dialog, "btn_Cancel")->click();
                    cancelledChecked = true;
                });
            // The dialog is modal, so click returns only after the nested steps have pressed
            // Cancel; cancelledChecked proves that those steps ran.
            printButton->click();
            EXPECT_TRUE(cancelledChecked);
            EXPECT_EQ(selected(), QStringLiteral("Kitchen"));
            EXPECT_TRUE(spooler->jobs().empty());

            // OK: two copies on Grill, the preview stays open.
            whenModal<TrpPrintDialog>([](TrpPrintDialog*) { return true; },
                                      [&](TrpPrintDialog* dialog) {
                                          auto* printer = child<QComboBox>(dialog, "cb_Printer");
                                          printer->setCurrentIndex(
                                              printer->findText(QStringLiteral("Grill")));
                                          child<QSpinBox>(dialog, "edt_Copies")->setValue(2);
                                          child<QPushButton>(dialog, "btn_OK")->click();
                                          printedChecked = true;
                                      });
            printButton->click();
            EXPECT_TRUE(printedChecked);
            EXPECT_TRUE(form->isVisible());
            child<QToolButton>(form, "btn_Close")->click();
        });

    // showReport opens the preview modally and returns only after the steps above press Close.
    report.showReport(true);

    ASSERT_EQ(pages.count(), 1);
    // Only the OK case prints, so the spooler holds exactly one job.
    ASSERT_EQ(spooler->jobs().size(), 1);
    EXPECT_EQ(spooler->jobs().front().printer, QStringLiteral("Grill"));
    // The job title falls back to the file name, while the window caption falls back to "Preview".
    EXPECT_EQ(spooler->jobs().front().title,
              report.ReportOptions().Name.isEmpty() ? report.fileName() : report.ReportOptions().Name);
    // One page times two collated copies gives two pages in the single job.
    ASSERT_EQ(spooler->jobs().front().pages.size(), 2) << "two collated copies";
    // The job's paper sides are ten times the page values: the template's 72 paper width becomes
    // 720, and the length is the preview page height times ten, rounded.
    EXPECT_EQ(spooler->jobs().front().pages.front().paperWidth, 720);
    EXPECT_EQ(spooler->jobs().front().pages.front().paperLength,
              std::lround(pages.getPageSize(0).height() * 10));
    EXPECT_EQ(selected(), QStringLiteral("Grill")) << "the list keeps the dialog's printer";
    // The dialog's choices do not go back into the report's PrintOptions: the printer stays empty
    // and Copies stays 1.
    EXPECT_TRUE(report.PrintOptions().Printer.isEmpty());
    EXPECT_EQ(report.PrintOptions().Copies, 1);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ReportWindows, PrintDialogWritesItsChoicesOnOk) {
    TrpPrintOptions options;
    options.PageNumbers = QStringLiteral("2");
    options.Copies = 3;
    options.Collate = false;
    options.Reverse = true;
    options.PrintPages = TrpPrintPages::ppEven;
    {
        // The second argument is the current page; choosing rb_CurrentPage later writes it, here
        // "4".
        TrpPrintDialog dialog(options, 4);
        EXPECT_TRUE(child<QRadioButton>(&dialog, "rb_Pages")->isChecked());
        EXPECT_EQ(child<QLineEdit>(&dialog, "edt_Pages")->text(), QStringLiteral("2"));
        EXPECT_EQ(child<QSpinBox>(&dialog, "edt_Copies")->value(), 3);
        EXPECT_FALSE(child<QCheckBox>(&dialog, "chk_Collate")->isChecked());
        // Reverse maps to order index 1 and ppEven to print-pages index 2.
        EXPECT_EQ(child<QComboBox>(&dialog, "cb_Order")->currentIndex(), 1);
        EXPECT_EQ(child<QComboBox>(&dialog, "cb_PrintPages")->currentIndex(), 2);
    }
    struct Case {
        const char* radio;
        const char* field;
        const char* expected;
    } const cases[] = {{"rb_All", "", ""}, {"rb_CurrentPage", "", "4"}, {"rb_Pages", " 1,3-5 ", "1,3-5"}};
    for (const Case& c : cases) {
        // All cases share one options object, so each dialog starts from the values the case
        // before it wrote.
        TrpPrintDialog dialog(options, 4);
        child<QRadioButton>(&dialog, c.radio)->setChecked(true);
        child<QLineEdit>(&dialog, "edt_Pages")->setText(QString::fromLatin1(c.field));
        child<QComboBox>(&dialog, "cb_Printer")->setCurrentIndex(2); // Packaging
        // Duplex index 1 is stored as dmVertical.
        child<QComboBox>(&dialog, "cb_Duplex")->setCurrentIndex(1);
        child<QCheckBox>(&dialog, "chk_Collate")->setChecked(true);
        // accept checks the input, writes the options and selects the printer; the result shows
        // whether it closed the dialog.
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted) << c.radio;
        EXPECT_EQ(options.PageNumbers, QString::fromLatin1(c.expected)) << c.radio;
        EXPECT_EQ(options.Printer, QStringLiteral("Packaging"));
        EXPECT_EQ(options.Duplex, TrpDuplexMode::dmVertical);
        EXPECT_TRUE(options.Collate);
        EXPECT_EQ(selected(), QStringLiteral("Packaging"));
    }
    EXPECT_TRUE(messages.shown.empty());

    // Page numbers that are no list: said so, the dialog stays open.
    {
        TrpPrintDialog dialog(options, 1);
        child<QRadioButton>(&dialog, "rb_Pages")->setChecked(true);
        // "1-x" is not a page list, so accept leaves the dialog open and reports one error whose
        // text quotes the bad input.
        child<QLineEdit>(&dialog, "edt_Pages")->setText(QStringLiteral("1-x"));
        dialog.accept();
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown.front().caption, QStringLiteral("Error"));
        EXPECT_TRUE(messages.shown.front().text.contains(QStringLiteral("1-x")));
    }

    // Print to file: no name cancels (and the printer selected before comes back); a file name without a
    // point gets ".prn", whatever the folders are called.
    TrpPrinters::instance().selectPrinter(QStringLiteral("Kitchen"));
    QString answer;
    // The file-name asker is replaced so that no file dialog opens; the previous asker is returned
    // here and put back at the end of the test.
    const auto previous = TrpPrintDialog::setFileNameAsker([&answer](QWidget*) { return answer; });
    const struct {
        QString given;
        QString written;
    } files[] = {{QString(), QString()},
                 {QStringLiteral("/tmp/out/ticket"), QStringLiteral("/tmp/out/ticket.prn")},
                 {QStringLiteral("/tmp/v1.2/ticket"), QStringLiteral("/tmp/v1.2/ticket.prn")},
                 {QStringLiteral("/tmp/v1.2/ticket.pdf"), QStringLiteral("/tmp/v1.2/ticket.pdf")}};
    for (const auto& [given, written] : files) {
        answer = given;
        TrpPrintDialog dialog(options, 1);
        child<QComboBox>(&dialog, "cb_Printer")->setCurrentIndex(1); // Grill
        child<QCheckBox>(&dialog, "chk_PrintToFile")->setChecked(true);
        dialog.accept();
        // An empty answer rejects the dialog and brings back the printer selected before it
        // opened.
        if (given.isEmpty()) {
            EXPECT_EQ(dialog.result(), QDialog::Rejected);
            EXPECT_EQ(selected(), QStringLiteral("Kitchen"));
        } else {
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(options.PrnOutFileName, written);
        }
    }
    TrpPrintDialog::setFileNameAsker(previous);
}

TEST_F(ReportWindows, PrintingWithoutPrintersSaysSoThroughTheMessageService) {
    // A spooler with no printers and no default, made current here for this test only;
    // TrpPrinters::reset rereads the now empty list.
    PdfFolderSpooler none(dir.path(), {}, QString());
    PrintSpooler::setCurrent(&none);
    TrpPrinters::reset();
    TrpReport report;
    TextPageSource pages;
    pages.pages.push_back(TextPageSource::ticket(100, {QStringLiteral("x")}));
    // The form is built directly from a one-ticket page source, not through showReport, and
    // refresh is called by hand.
    TrpPreviewForm form(report, pages);
    form.refresh();
    child<QToolButton>(&form, "btn_Print")->click();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown.front().text, QStringLiteral("No printers installed on your system"));
    EXPECT_EQ(messages.shown.front().caption, QStringLiteral("Error"));
    EXPECT_EQ(messages.shown.front().icon, MessageIcon::Error);
    // The report has no name, so the title is "Preview".
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Preview"));
}

// The preview options' Buttons decide which tool buttons show, once the window is on screen.
TEST_F(ReportWindows, TheButtonsOptionHidesToolButtons) {
    TextPageSource pages;
    pages.pages.push_back(TextPageSource::ticket(100, {QStringLiteral("x")}));
    struct Case {
        int buttons;
        bool print, next, close;
    };
    // 4095 sets the low twelve bits, so every button shows. The second case clears only the Print
    // bit. The third keeps Print and NoClose, which hides Next and Close.
    const Case cases[] = {
        {4095, true, true, true},
        {4095 & ~TrpPreviewForm::pbPrint, false, true, true},
        {TrpPreviewForm::pbPrint | TrpPreviewForm::pbNoClose, true, false, false},
    };
    for (const Case& c : cases) {
        TrpReport report;
        report.PreviewOptions().Buttons = c.buttons;
        TrpPreviewForm form(report, pages);
        // Visibility is decided once the window is on screen, so the form is shown and pending
        // events are processed before the checks.
        form.show();
        QApplication::processEvents();
        EXPECT_EQ(child<QToolButton>(&form, "btn_Print")->isVisible(), c.print) << c.buttons;
        EXPECT_EQ(child<QToolButton>(&form, "btn_Next")->isVisible(), c.next) << c.buttons;
        EXPECT_EQ(child<QToolButton>(&form, "btn_Close")->isVisible(), c.close) << c.buttons;
    }
}

} // namespace
