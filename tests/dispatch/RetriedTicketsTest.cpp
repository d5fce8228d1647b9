// What the server remembers of the tickets a unit's printers already took, seen through whole cycles on
// folder printers: a retry skips only the same ticket to the same printer, and nothing is remembered past
// the unit's commit.
#include "GrillAndSaladsOutlet.h"
#include "PrintedTicketMemory.h"
#include "QtGTestPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using RetriedTickets = GrillAndSaladsOutlet;

QString queueRow(qint64 orderId) {
    return QStringLiteral("INSERT INTO ReadyToPrint (Customer_ID, Restaurant_ID, Outlet_ID, Master_ID) "
                          "VALUES (1, 1, 1, %1);")
        .arg(orderId);
}

// The outlet's state and panel as Start finds them, set up before a server is built on them.
struct RestartedOutlet {
    explicit RestartedOutlet(const DispatchTestBed& bed) {
        state.SecondsToFirePrintingTimer = 6;
        panel.data.customerId = panel.data.restaurantId = panel.data.outletId = QStringLiteral("1");
        panel.data.connectionString = bed.db.connectionString();
        panel.data.connection.setConnectionString(panel.data.connectionString);
    }
    PrintServerState state;
    TestPanel panel;
};

// A second server on the bed's database, folders and records, as a server started again after a kill.
struct RestartedServer : RestartedOutlet {
    explicit RestartedServer(DispatchTestBed& bed)
        : RestartedOutlet(bed), lifecycle(state, panel),
          dispatcher(state, panel, lifecycle, bed.reportDir.path() + QLatin1Char('/'), bed.archiveFolder()) {}
    std::string log() const { return panel.log.join(QLatin1Char('\n')).toStdString(); }

    PrintServerLifecycle lifecycle;
    PrintDispatcher dispatcher;
};

// An order printed and committed; then a terminal adds the very same line to it and queues it again: the
// station's new ticket looks like the first one, yet it is a new ticket and prints.
TEST_F(RetriedTickets, NothingIsRememberedPastTheUnitsCommit) {
    const qint64 order = bed.order(1, {{burger, 1, {}}});
    bed.queue(order);
    bed.start();
    ASSERT_EQ(printers.count(QStringLiteral("Grill")), 1);
    bed.db.exec(QStringLiteral("INSERT INTO OrderLines (Customer_ID, Restaurant_ID, Outlet_ID, Master_ID, "
                               "Item_ID, Item_QTY) VALUES (1, 1, 1, %1, %2, 1);")
                    .arg(order)
                    .arg(burger));
    bed.db.exec(queueRow(order));
    bed.cycle();
    EXPECT_EQ(printers.count(QStringLiteral("Grill")), 2);
    EXPECT_EQ(bed.logLines(QStringLiteral("skipped")), QStringList());
    EXPECT_EQ(bed.unprinted(order), 0);
}

// Salads' queue refuses jobs, so the order is retried; meanwhile a terminal adds a line for the Grill: the
// Grill's ticket changed and prints again, the unchanged packaging copy does not, and Salads gets its
// ticket once its queue takes jobs.
TEST_F(RetriedTickets, AChangedTicketPrintsAgainWhileAnotherStationFails) {
    bed.copyToPackaging(QStringLiteral("Salads"));
    printers.folders().setRefusal(QStringLiteral("Salads"), QStringLiteral("paper jam"));
    const qint64 order = bed.order(1, {{burger, 1, {}}, {salad, 1, {}}});
    bed.queue(order);
    bed.start();
    ASSERT_EQ(printers.count(QStringLiteral("Grill")), 1);
    ASSERT_EQ(printers.count(QStringLiteral("Packaging")), 1);
    bed.db.exec(QStringLiteral("INSERT INTO OrderLines (Customer_ID, Restaurant_ID, Outlet_ID, Master_ID, "
                               "Item_ID, Item_QTY, Remarks) VALUES (1, 1, 1, %1, %2, 1, 'no onion');")
                    .arg(order)
                    .arg(burger));
    bed.cycle();
    EXPECT_EQ(printers.count(QStringLiteral("Grill")), 2)
        << "the changed ticket was taken for the one printed";
    EXPECT_TRUE(printers.text(QStringLiteral("Grill"), 1).contains(QStringLiteral("no onion")));
    EXPECT_EQ(printers.count(QStringLiteral("Packaging")), 1);

    printers.folders().setRefusal(QStringLiteral("Salads"), {});
    bed.cycle();
    EXPECT_EQ(bed.queued(), 0);
    EXPECT_EQ(printers.count(QStringLiteral("Salads")), 1);
    EXPECT_EQ(printers.count(QStringLiteral("Grill")), 2);
}

// A void's packaging copy fails once: the retry prints only that copy, so the station gets exactly one.
TEST_F(RetriedTickets, AVoidRetriedForItsPackagingCopyReachesItsStationOnce) {
    printers.folders().setRefusal(QStringLiteral("Packaging"), QStringLiteral("paper jam"));
    bed.voidItem(QStringLiteral("Beef Burger"), {}, QStringLiteral("Cold"), grill);
    bed.start();
    EXPECT_EQ(printers.count(QStringLiteral("Grill")), 1);
    EXPECT_EQ(bed.unnoted(), 1);
    printers.folders().setRefusal(QStringLiteral("Packaging"), {});
    bed.cycle();
    EXPECT_EQ(bed.unnoted(), 0);
    EXPECT_EQ(printers.count(QStringLiteral("Grill")), 1);
    EXPECT_EQ(printers.count(QStringLiteral("Packaging")), 1);
}

// The server is stopped while an order waits for Salads (as a kill or a power cut would stop it) and a new
// server is started on the same folders: what the queues took before is recorded, so the Grill and the
// packaging printer get nothing twice; Salads gets its ticket. Once the order is done, its record goes.
TEST_F(RetriedTickets, ARestartedServerGivesNoQueueATicketItTookBefore) {
    printers.folders().setRefusal(QStringLiteral("Salads"), QStringLiteral("paper jam"));
    bed.copyToPackaging(QStringLiteral("Grill"));
    const qint64 order = bed.order(1, {{burger, 1, {}}, {salad, 1, {}}});
    bed.queue(order);
    bed.start();
    ASSERT_EQ(printers.count(QStringLiteral("Grill")), 1);
    ASSERT_EQ(printers.count(QStringLiteral("Packaging")), 1);
    bed.server.stop();

    RestartedServer restarted(bed);
    printers.folders().setRefusal(QStringLiteral("Salads"), {});
    restarted.lifecycle.start();
    restarted.lifecycle.checkAndPrint();
    EXPECT_EQ(bed.queued(), 0);
    EXPECT_EQ(printers.count(QStringLiteral("Salads")), 1);
    EXPECT_EQ(printers.count(QStringLiteral("Grill")), 1);
    EXPECT_EQ(printers.count(QStringLiteral("Packaging")), 1);
    EXPECT_EQ(restarted.panel.log.filter(QStringLiteral("skipped, printed before")).size(), 2)
        << restarted.log();

    // The order is done: a new identical one for the same order number prints in full.
    bed.db.exec(QStringLiteral("UPDATE OrdersDetails SET isPrinted = 0 WHERE Master_ID = %1;").arg(order));
    bed.queue(order);
    restarted.lifecycle.checkAndPrint();
    EXPECT_EQ(printers.count(QStringLiteral("Grill")), 2);
    EXPECT_EQ(printers.count(QStringLiteral("Salads")), 2);
    restarted.lifecycle.stop();
}

// The order printed on the Grill while Salads refused; then the Grill's line was marked printed and left
// the queue by other hands (the record of it still there, as when its closing line was lost) and a terminal
// adds a second burger, identical, and queues the order again. A restarted server knows the ticket by the
// lines it printed: the new line prints.
TEST_F(RetriedTickets, ANewLineIdenticalToOnePrintedBeforeIsNotTakenForIt) {
    printers.folders().setRefusal(QStringLiteral("Salads"), QStringLiteral("paper jam"));
    const qint64 order = bed.order(1, {{burger, 1, {}}, {salad, 1, {}}});
    bed.queue(order);
    bed.start();
    ASSERT_EQ(printers.count(QStringLiteral("Grill")), 1);
    bed.server.stop();
    bed.db.exec(QStringLiteral("UPDATE OrdersDetails SET isPrinted = 1 WHERE Master_ID = %1;").arg(order));
    bed.db.exec(QStringLiteral("INSERT INTO OrderLines (Customer_ID, Restaurant_ID, Outlet_ID, Master_ID, "
                               "Item_ID, Item_QTY) VALUES (1, 1, 1, %1, %2, 1);")
                    .arg(order)
                    .arg(burger));

    RestartedServer restarted(bed);
    restarted.lifecycle.start();
    restarted.lifecycle.checkAndPrint();
    EXPECT_EQ(printers.count(QStringLiteral("Grill")), 2) << restarted.log();
    EXPECT_EQ(bed.unprinted(order), 0);
    restarted.lifecycle.stop();
}

// The order printed on the Grill while Salads refused; then its unit committed (lines marked, its queue row
// gone) but the record's closing line was lost with the power. Before the restart the burger is voided off
// the order, a new one just like it added and the order queued again: the station's lines read as they did
// when the ticket printed, line for line. The queue row the ticket was printed under has left the queue,
// so the restarted server knows that work was done, and the new burger prints.
TEST_F(RetriedTickets, ATicketOfACommittedOrderIsNotTakenForANewLineThoughItsClosingLineWasLost) {
    printers.folders().setRefusal(QStringLiteral("Salads"), QStringLiteral("paper jam"));
    const qint64 order = bed.order(1, {{burger, 1, {}}, {salad, 1, {}}});
    bed.queue(order);
    bed.start();
    ASSERT_EQ(printers.count(QStringLiteral("Grill")), 1);
    bed.server.stop();
    printers.folders().setRefusal(QStringLiteral("Salads"), {});
    bed.db.exec(QStringLiteral("UPDATE OrdersDetails SET isPrinted = 1 WHERE Master_ID = %1;"
                               "DELETE FROM ReadyToPrint;"
                               "DELETE FROM OrderLines WHERE Master_ID = %1 AND Item_ID = %2;"
                               "INSERT INTO OrderLines (Customer_ID, Restaurant_ID, Outlet_ID, Master_ID, "
                               "Item_ID, Item_QTY) VALUES (1, 1, 1, %1, %2, 1);")
                    .arg(order)
                    .arg(burger));
    bed.queue(order);

    RestartedServer restarted(bed);
    restarted.lifecycle.start();
    restarted.lifecycle.checkAndPrint();
    EXPECT_EQ(printers.count(QStringLiteral("Grill")), 2) << restarted.log();
    EXPECT_EQ(printers.count(QStringLiteral("Salads")), 0);
    EXPECT_EQ(bed.queued(), 0);
    restarted.lifecycle.stop();
}

// A unit's closing line that cannot be written is not forgotten: the record is written anew once it can
// be, so a restarted server does not take the unit's next ticket for the one it printed.
TEST(PrintedTicketRecord, AClosingLineThatCouldNotBeWrittenIsWrittenLater) {
    const QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("records"));
    const QString file = folder + QStringLiteral("/printed.record");
    const QByteArray content = PrintedTicketMemory::contentOf(QStringLiteral("Coke 1"));
    PrintedTicketMemory memory;
    memory.keepIn(file);
    memory.remember(QStringLiteral("Order #1"), QStringLiteral("kitchen:Bar"), content);

    // The folder is away for a moment (a full or remounted disk would do the same).
    ASSERT_TRUE(QDir().rename(folder, folder + QStringLiteral(".away")));
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_THROW(memory.forget(QStringLiteral("Order #1")), std::runtime_error);
    ASSERT_TRUE(QFile::remove(folder));
    ASSERT_TRUE(QDir().rename(folder + QStringLiteral(".away"), folder));

    memory.retainOnly({QStringLiteral("Order #2")}, {});
    PrintedTicketMemory restarted;
    restarted.keepIn(file);
    EXPECT_FALSE(restarted.printedBefore(QStringLiteral("Order #1"), QStringLiteral("kitchen:Bar"), content));
}

} // namespace
