/*
 * Checks that each item of the main window's Settings menu opens a modal settings window with the
 * expected object name, caption, size and font, parented to the main window, and that closing the
 * window destroys it. Each item is triggered twice, so the second opening must also produce a
 * fresh window. The printing timer is started before the menu items are triggered and must still
 * be running while the modal window is open. It is stopped before the final check that no message
 * box was shown.
 */
#include "MainForm.h"
#include "ModalDriver.h"
#include "SettingsWindowsFixture.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QPointer>
#include <QTemporaryDir>

// The main window's Settings menu opens the settings windows.
namespace {

class SettingsMenu : public SettingsWindowsFixture {};

TEST_F(SettingsMenu, EachItemOpensANewModalWindowOverTheMainWindowAndDestroysItOnClose) {
    QTemporaryDir dir;
    // The main form is built on the temporary folder only after a Logs folder exists inside it; if
    // mkdir fails, the test stops here.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Logs")));
    TMainForm main(dir.path());
    main.setOutletContext(&outletContext);
    // The print server's timer goes on while a settings window is open.
    main.printingTimer->start();
    struct Item {
        QAction* action;
        const char* window;
        const char* caption;
        QSize size;
    } const items[] = {
        {main.stationsPrintersAction, "StationsMgtForm", "Kitchen Stations / Printers", {563, 246}},
        {main.dispatchingPackagingAction,
         "DispatchingPrinterSettingsForm",
         "Dispatching Printer Settings",
         {417, 324}},
    };
    for (const Item& item : items) {
        SCOPED_TRACE(item.window);
        for (int opening = 0; opening < 2; ++opening) {
            QPointer<QDialog> opened;
            bool seen = false;
            // The handler is registered before trigger() because trigger() returns only after the
            // modal window has closed. Inside, the handler records the window, checks it and
            // closes it.
            whenModal<QDialog>([&](QDialog* window) {
                opened = window;
                seen = true;
                EXPECT_EQ(window->objectName(), QString::fromLatin1(item.window));
                EXPECT_EQ(window->windowTitle(), QString::fromLatin1(item.caption));
                EXPECT_EQ(window->size(), item.size);
                EXPECT_EQ(window->parentWidget(), &main);
                EXPECT_EQ(window->font().pixelSize(), 13);
                EXPECT_TRUE(main.printingTimer->isActive());
                window->close();
            });
            item.action->trigger();
            ASSERT_TRUE(seen);
            // QPointer becomes null when its QDialog is destroyed, so null here means closing
            // deleted the window rather than hiding it.
            EXPECT_TRUE(opened.isNull()) << "destroyed when closed";
            // No dialog may remain as a child of the main window, which also keeps the second
            // opening from finding the first window.
            EXPECT_EQ(main.findChildren<QDialog*>().size(), 0);
        }
    }
    main.printingTimer->stop();
    EXPECT_TRUE(messages.shown.empty());
}

} // namespace
