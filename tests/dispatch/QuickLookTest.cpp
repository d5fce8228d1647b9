// The quick look between cycles: an order or void queued since the last cycle read the queue starts a cycle
// at once; what the last cycle read and left (a printer refused it) waits for the cycle's own rhythm; a
// look never prints anything twice, whenever the order arrives; a failing look is told once and is no
// failed cycle.
#include "GrillAndSaladsOutlet.h"
#include "QtGTestPrinters.h"

#include <QScopeGuard>
#include <atomic>
#include <random>
#include <sqlite3.h>
#include <thread>

namespace {

class QuickLooks : public GrillAndSaladsOutlet {
protected:
    void SetUp() override {
        GrillAndSaladsOutlet::SetUp();
        bed.server.setCycleEndedHook([this] {
            ++cycles;
            if (onCycleEnd) {
                onCycleEnd();
            }
        });
    }

    int cycles = 0;
    std::function<void()> onCycleEnd;
};

TEST_F(QuickLooks, NewWorkStartsACycleAtOnceAndWhatTheLastCycleLeftWaitsForItsRhythm) {
    bed.start();
    ASSERT_EQ(cycles, 1);
    bed.server.quickLook();
    EXPECT_EQ(cycles, 1) << "nothing queued, no cycle";

    const qint64 first = bed.order(1, {{burger, 1, {}}});
    bed.queue(first);
    bed.server.quickLook();
    EXPECT_EQ(cycles, 2);
    EXPECT_EQ(printers.count(QStringLiteral("Grill")), 1);
    EXPECT_EQ(bed.queued(), 0);
    EXPECT_EQ(bed.state.ElapsedSeconds, 0) << "the ticks start again after the cycle";

    // Salads refuses: the order stays queued, and the looks leave it to the cycle's rhythm.
    printers.folders().setRefusal(QStringLiteral("Salads"), QStringLiteral("paper jam"));
    const qint64 second = bed.order(2, {{burger, 1, {}}, {salad, 1, {}}});
    bed.queue(second);
    bed.server.quickLook();
    EXPECT_EQ(cycles, 3);
    EXPECT_EQ(bed.queued(), 1);
    bed.server.quickLook();
    bed.server.quickLook();
    EXPECT_EQ(cycles, 3) << "a failing order is not tried at every look";

    // A void is new work too.
    bed.voidItem(QStringLiteral("Beef Burger"), {}, QStringLiteral("Cold"), grill);
    bed.server.quickLook();
    EXPECT_EQ(cycles, 4);
    EXPECT_EQ(bed.unnoted(), 0);

    // The printer takes jobs again: the sixth tick prints the waiting order, once.
    printers.folders().setRefusal(QStringLiteral("Salads"), {});
    for (int tick = 0; tick < bed.state.SecondsToFirePrintingTimer; ++tick) {
        bed.server.tick();
    }
    EXPECT_EQ(cycles, 5);
    EXPECT_EQ(bed.queued(), 0);
    EXPECT_EQ(printers.count(QStringLiteral("Salads")), 1);
    EXPECT_EQ(printers.count(QStringLiteral("Grill")), 2 + 1) << "two orders' burgers and the void";
}

TEST_F(QuickLooks, NoLookWhileTheServerIsStoppedOrHalted) {
    const qint64 order = bed.order(1, {{burger, 1, {}}});
    bed.queue(order);
    bed.server.quickLook();
    EXPECT_EQ(cycles, 0) << "not started";

    bed.start();
    bed.server.stop();
    bed.queue(order);
    bed.server.quickLook();
    EXPECT_EQ(cycles, 1) << "stopped";
    EXPECT_FALSE(bed.panel.data.connection.isOpen()) << "a look opened the connection of a stopped server";

    // A cycle that cannot read the queue halts the server: no look until Stop and Start.
    bed.server.start();
    bed.db.exec(QStringLiteral("ALTER TABLE ReadyToPrint RENAME TO ReadyToPrint_Gone;"));
    EXPECT_THROW(bed.cycle(), std::exception);
    const int halted = cycles;
    bed.db.exec(QStringLiteral("ALTER TABLE ReadyToPrint_Gone RENAME TO ReadyToPrint;"));
    bed.server.quickLook();
    EXPECT_EQ(cycles, halted);
}

// A look that cannot read the queue says so once, until one succeeds again; it starts no cycle and halts
// nothing: the cycle meets the database on its own rhythm.
TEST_F(QuickLooks, AFailingLookIsToldOnceAndIsNoFailedCycle) {
    bed.start();
    const QString failed = QStringLiteral("Quick look for new orders failed: no such table: ReadyToPrint");
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        bed.db.exec(QStringLiteral("ALTER TABLE ReadyToPrint RENAME TO ReadyToPrint_Gone;"));
        for (int look = 0; look < 3; ++look) {
            bed.server.quickLook();
        }
        EXPECT_EQ(bed.logLines(failed).size(), round);
        EXPECT_EQ(cycles, 1);
        EXPECT_TRUE(bed.panel.timer) << "the server still polls";
        bed.db.exec(QStringLiteral("ALTER TABLE ReadyToPrint_Gone RENAME TO ReadyToPrint;"));
        bed.server.quickLook();
    }
}

// Orders arrive while a ticket prints (from a terminal of its own, which waits for the order's lock), as a
// cycle ends, and at random moments between looks: each is printed once, and none waits for a sixth tick.
TEST_F(QuickLooks, OrdersArrivingAtAnyMomentArePrintedOnce) {
    QList<qint64> orders;
    QStringList notes;
    for (int i = 0; i < 12; ++i) {
        notes << QStringLiteral("note %1").arg(QChar(u'A' + i));
        orders << bed.order(i + 1, {{burger, 1, notes.last()}});
    }
    bed.start();

    const QByteArray file = bed.db.filePath().toUtf8();
    const QByteArray queueSecond =
        QStringLiteral("INSERT INTO ReadyToPrint (Customer_ID, Restaurant_ID, Outlet_ID, Master_ID) "
                       "VALUES (1, 1, 1, %1);")
            .arg(orders[1])
            .toUtf8();
    std::thread terminal;
    const auto joined = qScopeGuard([&terminal] {
        if (terminal.joinable()) {
            terminal.join();
        }
    });
    printers.onJob = [&](const QString&) {
        if (!terminal.joinable()) {
            terminal = std::thread([file, queueSecond] {
                sqlite3* handle = nullptr;
                sqlite3_open(file.constData(), &handle);
                sqlite3_busy_timeout(handle, 10000);
                sqlite3_exec(handle, queueSecond.constData(), nullptr, nullptr, nullptr);
                sqlite3_close(handle);
            });
        }
    };
    onCycleEnd = [&] {
        onCycleEnd = {};
        bed.queue(orders[2]);
    };
    bed.queue(orders[0]);
    bed.server.quickLook();
    terminal.join();
    EXPECT_EQ(bed.queued(), 2) << "the second and third order came after the cycle read the queue";

    std::mt19937 random(7);
    qsizetype next = 3;
    for (int look = 0; look < 200 && (next < orders.size() || bed.queued() > 0); ++look) {
        if (next < orders.size() && random() % 3 == 0) {
            bed.queue(orders[next++]);
        }
        bed.server.quickLook();
    }
    EXPECT_EQ(bed.queued(), 0);
    EXPECT_EQ(bed.state.ElapsedSeconds, 0) << "no tick was needed";
    QStringList printed;
    for (int i = 0; i < printers.count(QStringLiteral("Grill")); ++i) {
        printed << printers.text(QStringLiteral("Grill"), i);
    }
    EXPECT_EQ(printed.size(), orders.size());
    for (const QString& note : notes) {
        EXPECT_EQ(printed.filter(note).size(), 1) << note.toStdString();
    }
}

} // namespace
