/*
 * Checks the Tab order and the initially focused control of the stations list, station details and
 * dispatching printer windows. tabChain walks the focus chain from the window until it returns to
 * the window. It keeps only named, tab-focusable controls that are visible within the window. Each
 * case compares that list, then shows the window, lets events run and reads the application's
 * focus widget. The fixture makes a folder spooler with one printer, Kitchen, the current spooler,
 * so the dispatching window finds a printer when it becomes active.
 */
#include "ChooseStationForm.h"
#include "DispatchingPrinterSettingsForm.h"
#include "PdfFolderSpooler.h"
#include "SettingsWindowsFixture.h"
#include "StationsDetailsForm.h"
#include "StationsMgtForm.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <memory>

// The keyboard order of the settings windows, which operators rely on, and where the focus starts.
namespace {

// Folder printers: the dispatching window reads the installed printers when it becomes active.
class SettingsTabOrder : public SettingsWindowsFixture {
protected:
    // The spooler is installed for each test and cleared in TearDown before the base TearDown
    // runs, so no later test sees this fixture's spooler.
    void SetUp() override { PrintSpooler::setCurrent(&printers); }
    void TearDown() override {
        PrintSpooler::setCurrent(nullptr);
        SettingsWindowsFixture::TearDown();
    }

    // dir is declared before printers, so it is constructed first and its path is valid when the
    // spooler is built from it.
    QTemporaryDir dir;
    PdfFolderSpooler printers{dir.path(), {QStringLiteral("Kitchen")}, QStringLiteral("Kitchen")};
};

// The controls Tab reaches, in order, by objectName.
QStringList tabChain(QWidget& window) {
    QStringList names;
    // The focus chain is circular, so the walk stops on reaching the window again. A hidden,
    // unnamed or non-tab widget is skipped.
    for (QWidget* w = window.nextInFocusChain(); w != &window; w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(&window) && !w->objectName().isEmpty()) {
            names.append(w->objectName());
        }
    }
    return names;
}

TEST_F(SettingsTabOrder, FollowsTheWindowsDesign) {
    struct Case {
        std::unique_ptr<QDialog> window;
        QStringList order;
        const char* focusFirst;
    };
    Case cases[] = {
        {std::make_unique<TStationsMgtForm>(outletContext),
         {"btn_Add", "btn_Modify", "btn_Close", "btn_TestPrint", "DBGrid1"},
         "btn_Add"},
        {std::make_unique<TStationsDetailsForm>(),
         {"btn_Cancel", "btn_Confirm", "edt_Printer_Name", "chk_isActive"},
         "btn_Cancel"},
        {std::make_unique<TDispatchingPrinterSettingsForm>(outletContext),
         {"btn_Cancel", "btn_AppSettings", "cb_Packaging_Printer_Name", "chk_Use_Packaging_Printer",
          "DBGrid1", "btn_Add", "btn_Remove"},
         "btn_Cancel"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.window->objectName().toStdString());
        EXPECT_EQ(tabChain(*c.window), c.order);
        c.window->show();
        // Processing events lets the show and activation events run, so the window's initial focus
        // is set before it is read.
        QApplication::processEvents();
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromLatin1(c.focusFirst));
        // Each window is hidden before the next case, so only one window is showing when focus is
        // next read.
        c.window->hide();
    }
}

} // namespace
