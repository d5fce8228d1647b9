/*
 * Exercises the kitchen stations window and its details dialog on the embedded test database. The
 * tests cover listing an outlet's stations, adding and modifying stations, refusing blank names,
 * rolling back failed stores, empty and unreachable databases, and closing. Stations are inserted
 * straight into KitchenStations, and each window is built on the fixture's outlet context. Dialogs
 * are answered by whenModal handlers registered before the button that opens them. Results are
 * read three ways: rows on the fixture's own connection, the grid's model, and the query's current
 * record, which must match the grid's current row.
 */
#include "DbQuery.h"
#include "ModalDriver.h"
#include "ModalResult.h"
#include "SettingsWindowsFixture.h"
#include "StationsDetailsForm.h"
#include "StationsMgtForm.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

// The kitchen stations window and its station details dialog against a real embedded database.
namespace {

class StationsWindow : public SettingsWindowsFixture {
protected:
    // Inserts each name for customer 1 and restaurant 2 in the given outlet. Bar is stored
    // inactive and every other name active, with the names pasted into the SQL as literals.
    void addStations(const QStringList& names, const QString& outlet = QStringLiteral("3")) {
        for (const QString& name : names) {
            db.exec(QStringLiteral("INSERT INTO KitchenStations (Customer_ID, Restaurant_ID, Outlet_ID, "
                                   "Station_Name, isActive) VALUES (1, 2, %1, '%2', %3)")
                        .arg(outlet, name,
                             name == QStringLiteral("Bar") ? QStringLiteral("0") : QStringLiteral("1")));
        }
    }

    // The grid's rows as "name|active" lines, and its current row's name.
    static QStringList gridRows(const TStationsMgtForm& form) {
        QStringList lines;
        const QAbstractItemModel* model = form.stationsGrid->model();
        // Column 0 holds the name and column 1 the active flag as displayed, giving lines such as
        // "Bar|No".
        for (int r = 0; r < model->rowCount(); ++r) {
            lines.append(model->index(r, 0).data().toString() + QLatin1Char('|') +
                         model->index(r, 1).data().toString());
        }
        return lines;
    }
    static QString currentName(const TStationsMgtForm& form) {
        const int row = form.stationsGrid->currentIndex().row();
        // A mismatch between the grid's row and the query's record number is reported, but the
        // grid's name is still returned.
        EXPECT_EQ(row, form.PrintersQ->recNo()) << "the grid's row is the query's";
        return form.stationsGrid->model()->index(row, 0).data().toString();
    }

    // Answers the next station details dialog: types `typed`, sets the check box, presses Confirm.
    // `shown` receives what the dialog showed when it opened, `trimmed` the edit box after Confirm.
    struct Answer {
        QString shownName;
        bool shownActive = false;
        QString afterConfirm;
        bool answered = false;
    };
    // The handler captures answer by reference and typed and active by copy, because it runs
    // later, inside the click that opens the dialog. answer must outlive that click.
    static void confirmDetails(Answer& answer, const QString& typed, bool active) {
        whenModal<TStationsDetailsForm>([&answer, typed, active](TStationsDetailsForm* dialog) {
            answer.shownName = dialog->printerNameEdit->text();
            answer.shownActive = dialog->activeCheck->isChecked();
            dialog->printerNameEdit->setText(typed);
            dialog->activeCheck->setChecked(active);
            dialog->confirmButton->click();
            // The edit box is read after Confirm, to see the trimmed text the dialog left in it.
            answer.afterConfirm = dialog->printerNameEdit->text();
            answer.answered = true;
        });
    }
};

TEST_F(StationsWindow, ShowsTheOutletsStationsByNameAndConnectsOnItsOwn) {
    addStations({QStringLiteral("Kitchen"), QStringLiteral("Bar"), QStringLiteral("Grill")});
    addStations({QStringLiteral("Other Outlet")}, QStringLiteral("4"));
    // The connection is closed here, so the window must open it itself.
    ASSERT_FALSE(outletContext.connection.isOpen());
    {
        TStationsMgtForm form(outletContext);
        // Outlet 4's station is left out, the rows are sorted by name, and the first row, Bar, is
        // current.
        EXPECT_EQ(gridRows(form), QStringList({"Bar|No", "Grill|Yes", "Kitchen|Yes"}));
        EXPECT_EQ(currentName(form), QStringLiteral("Bar"));
        const QAbstractItemModel* model = form.stationsGrid->model();
        EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(),
                  QStringLiteral("Kitchen Station / Printer Name"));
        EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Active"));
        EXPECT_EQ(model->index(0, 0).data(Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignCenter);
        EXPECT_EQ(form.stationsGrid->columnWidth(0), 326);
        EXPECT_EQ(form.stationsGrid->columnWidth(1), 56);
        EXPECT_EQ(form.stationsGrid->editTriggers(), QAbstractItemView::NoEditTriggers);
        EXPECT_FALSE(form.stationsGrid->horizontalHeader()->sectionsClickable());

        // Choosing a row in the grid makes it the query's current row.
        form.stationsGrid->setCurrentIndex(model->index(2, 1));
        // Row 2 of the sorted grid is Kitchen. Choosing a cell in column 1 still moves the query
        // to that row.
        EXPECT_EQ(form.PrintersQ->asString(QStringLiteral("Station_Name")), QStringLiteral("Kitchen"));
    }
    // Destroying the window does not close the shared connection.
    EXPECT_TRUE(outletContext.connection.isOpen()) << "the connection stays open after the window";
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(StationsWindow, AddNewStoresTheStationAndMakesExactlyItCurrent) {
    struct Case {
        const char* why;
        const char* typed;
        bool active;
        const char* stored;  // the name stored and shown back in the edit box
        QStringList grid;    // afterwards, over the stations Grill and Kitchen
        const char* current; // the current row's name; its identifier is checked below
    } const cases[] = {
        {"a new name sorts first", "Bar", false, "Bar", {"Bar|No", "Grill|Yes", "Kitchen|Yes"}, "Bar"},
        {"differs only in letter case: the new row, matched exactly",
         "grill",
         true,
         "grill",
         {"Grill|Yes", "Kitchen|Yes", "grill|Yes"},
         "grill"},
        {"two blanks before and a tab after",
         "  Packaging\t",
         true,
         "Packaging",
         {"Grill|Yes", "Kitchen|Yes", "Packaging|Yes"},
         "Packaging"},
        {"control characters at the ends go, blanks inside stay",
         "\r\nHot  Line \x01",
         true,
         "Hot  Line",
         {"Grill|Yes", "Hot  Line|Yes", "Kitchen|Yes"},
         "Hot  Line"},
        {"a name already there: the first of the equal names",
         "Kitchen",
         true,
         "Kitchen",
         {"Grill|Yes", "Kitchen|Yes", "Kitchen|Yes"},
         "Kitchen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Each case starts from a table holding only Kitchen and Grill, with a new window so the
        // grid is loaded afresh.
        db.exec(QStringLiteral("DELETE FROM KitchenStations"));
        addStations({QStringLiteral("Kitchen"), QStringLiteral("Grill")});
        // The lowest Kitchen id is taken before adding. When the added name is Kitchen, the
        // earlier row, not the new one, must become current.
        const qint64 firstKitchen =
            db.scalar(QStringLiteral(
                          "SELECT MIN(Station_ID) FROM KitchenStations WHERE Station_Name = 'Kitchen'"))
                .toLongLong();
        TStationsMgtForm form(outletContext);
        Answer answer;
        confirmDetails(answer, QString::fromLatin1(c.typed), c.active);
        form.addStationButton->click();
        ASSERT_TRUE(answer.answered);
        EXPECT_EQ(answer.shownName, QString()) << "a new station starts empty";
        EXPECT_TRUE(answer.shownActive) << "and active";
        EXPECT_EQ(answer.afterConfirm, QString::fromLatin1(c.stored)) << "trimmed in the edit box";

        const QString stored = QString::fromLatin1(c.stored);
        // The highest Station_ID is the row just added. It must carry the fixture's ids 1/2/3 and
        // isActive 1 or 0.
        EXPECT_EQ(
            rows(QStringLiteral("SELECT Customer_ID, Restaurant_ID, Outlet_ID, isActive FROM KitchenStations "
                                "WHERE Station_ID = (SELECT MAX(Station_ID) FROM KitchenStations)")),
            QStringList({QStringLiteral("1|2|3|%1").arg(c.active ? 1 : 0)}));
        // scalar gives the first row, which here is the newest by id, so this reads the stored
        // name.
        EXPECT_EQ(
            db.scalar(QStringLiteral("SELECT Station_Name FROM KitchenStations ORDER BY Station_ID DESC")),
            stored);
        EXPECT_EQ(gridRows(form), c.grid);
        EXPECT_EQ(currentName(form), QString::fromLatin1(c.current));
        // When the stored name is Kitchen, the first of the equal names is current, so the
        // expected id is firstKitchen. Otherwise it is the new row's id.
        const qint64 expectedId =
            stored == QStringLiteral("Kitchen")
                ? firstKitchen
                : db.scalar(QStringLiteral("SELECT MAX(Station_ID) FROM KitchenStations")).toLongLong();
        EXPECT_EQ(form.PrintersQ->asLargeInt(QStringLiteral("Station_ID")), expectedId);
        EXPECT_TRUE(messages.shown.empty());
    }
}

TEST_F(StationsWindow, ABlankNameIsRefusedAndClosingTheDialogStoresNothing) {
    addStations({QStringLiteral("Grill")});
    TStationsMgtForm form(outletContext);
    bool checked = false;
    whenModal<TStationsDetailsForm>([&](TStationsDetailsForm* dialog) {
        EXPECT_EQ(QApplication::focusWidget(), dialog->cancelButton) << "Close has the focus on opening";
        dialog->printerNameEdit->setText(QStringLiteral("  \t  "));
        dialog->confirmButton->click();
        // A name of only blanks and a tab shows a single message, clears the edit box and keeps
        // the dialog open.
        EXPECT_EQ(shownTexts(), QStringList({"Please Provide Station / Printer Name"}));
        EXPECT_EQ(dialog->printerNameEdit->text(), QString()) << "emptied";
        EXPECT_TRUE(dialog->isVisible()) << "the dialog stays open";
        dialog->cancelButton->click();
        // Cancel ends the dialog with ModalResult::Cancel, and the rows checked below show that
        // nothing was inserted.
        EXPECT_EQ(dialog->result(), ModalResult::Cancel);
        checked = true;
    });
    form.addStationButton->click();
    ASSERT_TRUE(checked);
    EXPECT_EQ(rows(QStringLiteral("SELECT Station_Name FROM KitchenStations")), QStringList({"Grill"}));
    // Cancelling adds no second message box.
    EXPECT_EQ(shownTexts().size(), 1);

    // The same for Modify: the close box changes nothing.
    whenModal<TStationsDetailsForm>([](TStationsDetailsForm* dialog) {
        dialog->printerNameEdit->setText(QStringLiteral("Changed"));
        // The dialog is closed without Confirm or Cancel, so the typed name must not be stored.
        dialog->close();
    });
    form.modifyButton->click();
    EXPECT_EQ(rows(QStringLiteral("SELECT Station_Name, isActive FROM KitchenStations")),
              QStringList({"Grill|1"}));
    EXPECT_EQ(shownTexts().size(), 1);
}

TEST_F(StationsWindow, ModifyChangesTheSelectedStationWhichStaysCurrent) {
    addStations({QStringLiteral("Bar"), QStringLiteral("Grill"), QStringLiteral("Kitchen")});
    TStationsMgtForm form(outletContext);
    // Row 1 of the sorted Bar, Grill and Kitchen is Grill, and its id is read from the query.
    form.stationsGrid->setCurrentIndex(form.stationsGrid->model()->index(1, 0));
    const qint64 grillId = form.PrintersQ->asLargeInt(QStringLiteral("Station_ID"));
    Answer answer;
    // Renamed to sort last and made inactive.
    confirmDetails(answer, QStringLiteral(" Zeta "), false);
    form.modifyButton->click();
    ASSERT_TRUE(answer.answered);
    EXPECT_EQ(answer.shownName, QStringLiteral("Grill"));
    EXPECT_TRUE(answer.shownActive);
    // Bar and Kitchen are expected at ids 1 and 3, in insert order. Only Grill's row changes, to
    // the trimmed name Zeta and inactive.
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT Station_ID, Station_Name, isActive FROM KitchenStations ORDER BY Station_ID")),
              QStringList({QStringLiteral("1|Bar|0"), QStringLiteral("%1|Zeta|0").arg(grillId),
                           QStringLiteral("3|Kitchen|1")}));
    EXPECT_EQ(gridRows(form), QStringList({"Bar|No", "Kitchen|Yes", "Zeta|No"}));
    // The renamed row moves to the end of the grid but stays current, matched by its id.
    EXPECT_EQ(currentName(form), QStringLiteral("Zeta"));
    EXPECT_EQ(form.PrintersQ->asLargeInt(QStringLiteral("Station_ID")), grillId);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(StationsWindow, AFailedStoreIsRolledBackAndShownAfterTheFixedText) {
    addStations({QStringLiteral("Grill")});
    // Station names unique, as a server may have them.
    db.exec(QStringLiteral("CREATE UNIQUE INDEX StationNames ON KitchenStations (Station_Name)"));
    TStationsMgtForm form(outletContext);
    struct Case {
        const char* why;
        QPushButton* button;
        QString typed;
        QString reason; // the database's own words
    } const cases[] = {
        {"insert", form.addStationButton, QStringLiteral("Grill"),
         QStringLiteral("UNIQUE constraint failed: KitchenStations.Station_Name")},
        {"a name longer than the column", form.modifyButton, QString(51, QLatin1Char('x')),
         QStringLiteral("Parameter 'Station_Name': the text has 51 characters, more than the 50 allowed")},
    };
    // Modify acts on the current row, Grill, and the second case gives a 51-character name where
    // the column allows 50, so that store fails.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Clearing the messages for each case makes front() this case's box.
        messages.shown.clear();
        Answer answer;
        confirmDetails(answer, c.typed, true);
        c.button->click();
        ASSERT_TRUE(answer.answered);
        // Line feed before carriage return, exactly as the operators know the box.
        EXPECT_EQ(shownTexts(),
                  QStringList({QStringLiteral("Sometiong Went Wrong!\n\rPlease Retry or Call System "
                                              "Administrator\n\r\n\rError Message:\n\r") +
                               c.reason}));
        EXPECT_EQ(messages.shown.front().icon, MessageIcon::None);
        EXPECT_EQ(messages.shown.front().caption, QStringLiteral("Printing Server"));
        // After the failure the transaction is rolled back, so no transaction remains open and the
        // table still holds only Grill.
        EXPECT_FALSE(outletContext.connection.inTransaction());
        EXPECT_EQ(rows(QStringLiteral("SELECT Station_Name FROM KitchenStations")), QStringList({"Grill"}));
        // The grid is not reloaded after a failed store.
        EXPECT_EQ(gridRows(form), QStringList({"Grill|Yes"})) << "the grid keeps what it showed";
    }
}

TEST_F(StationsWindow, WithoutStationsModifyAndPrintTestDoNothing) {
    TStationsMgtForm form(outletContext);
    EXPECT_EQ(form.stationsGrid->model()->rowCount(), 0);
    // A dialog or preview opening here would wait for the watchdog.
    form.modifyButton->click();
    // Print Test with no rows likewise opens no preview.
    form.testPrintButton->click();
    EXPECT_TRUE(messages.shown.empty());
    // COUNT(*) comes back as the single line "0".
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM KitchenStations")), QStringList({"0"}));
}

TEST_F(StationsWindow, AnUnreachableDatabaseLeavesTheWindowUsableWithAnEmptyGrid) {
    // Only the window's connection is redirected; db and the fixture's check connection still use
    // restaurant.db.
    outletContext.connection.setConnectionString(
        db.connectionString().replace(QStringLiteral("restaurant.db"), QStringLiteral("missing.db")));
    TStationsMgtForm form(outletContext);
    // Building the window shows exactly one error box, and its text names the missing file.
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown.front().icon, MessageIcon::Error);
    EXPECT_EQ(messages.shown.front().caption, QStringLiteral("Printing Server"));
    EXPECT_TRUE(messages.shown.front().text.contains(QStringLiteral("missing.db")))
        << messages.shown.front().text.toStdString();
    EXPECT_EQ(form.stationsGrid->model()->rowCount(), 0);
    // Modify on the empty grid shows no further message.
    form.modifyButton->click();
    EXPECT_EQ(messages.shown.size(), 1u);
}

TEST_F(StationsWindow, CloseEndsTheWindowWithCloseAndClosesTheQuery) {
    addStations({QStringLiteral("Grill")});
    TStationsMgtForm form(outletContext);
    bool closed = false;
    // The window is run with exec(), so the handler answers the stations window itself.
    whenModal<TStationsMgtForm>([&](TStationsMgtForm* window) {
        window->closeButton->click();
        closed = true;
    });
    // Close ends exec() with ModalResult::close, closes the query and leaves the grid with no
    // rows.
    EXPECT_EQ(form.exec(), ModalResult::close);
    EXPECT_TRUE(closed);
    EXPECT_FALSE(form.PrintersQ->isActive());
    EXPECT_EQ(form.stationsGrid->model()->rowCount(), 0);
}

} // namespace
