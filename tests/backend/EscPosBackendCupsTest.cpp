// Receipt printers on a raw queue of a real, private print scheduler through the escpos backend, the tests'
// loopback printer in each condition a kitchen printer meets: what the scheduler shows as the printer's
// state reasons, which bytes reach the printer and when, and that each ticket prints whole and once, the job
// completed only once it is on paper, whether the printer stops, loses its buffer or never reads.
#include "CaptureQueues.h"
#include "EscPosEncoder.h"
#include "EscPosSettings.h"
#include "ReceiptPrinter.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>

namespace {

using Condition = ReceiptPrinter::Condition;

// The printer-state-reasons the scheduler shows for `queue`.
QString reasons(const QString& queue) {
    const QString options = runTool(QStringLiteral("lpoptions"), {QStringLiteral("-p"), queue});
    for (const QString& option : options.split(QLatin1Char(' '))) {
        if (option.startsWith(QLatin1String("printer-state-reasons="))) {
            return option.mid(22);
        }
    }
    return {};
}

bool waitFor(const std::function<bool()>& condition, int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        if (condition()) {
            return true;
        }
        QThread::msleep(50);
    }
    return condition();
}

bool queueEmpty(const QString& queue) {
    return runTool(QStringLiteral("lpstat"), {QStringLiteral("-o"), queue}).trimmed().isEmpty();
}

QByteArray kitchenTicket() {
    DotPage page(576, 700);
    for (int y = 0; y < 700; y += 2) {
        for (int x = y % 11; x < 576; x += 5) {
            page.setDot(x, y);
        }
    }
    return EscPosEncoder::encode({page}, EscPosSettings{});
}

// A ticket of `rows` dot rows whose raster holds, every 1000 rows, the bytes of a status request (DLE EOT 1
// to 4), as real pictures and text do now and then; about 30 rows make an item's line.
QByteArray ticketWithStatusRequests(int rows) {
    DotPage page(576, rows);
    for (int y = 0; y < rows; ++y) {
        if (y % 1000 == 500) {
            const uchar request[] = {0x10, 0x04, uchar(1 + (y / 1000) % 4)};
            std::copy(request, request + 3, page.row(y) + 30);
            continue;
        }
        for (int x = (y * 5) % 11; x < 576; x += 4 + (y % 3)) {
            page.setDot(x, y);
        }
    }
    return EscPosEncoder::encode({page}, EscPosSettings{});
}

QString writeJobFile(const QTemporaryDir& folder, const QString& name, const QByteArray& bytes) {
    const QString file = folder.filePath(name);
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) {
        ADD_FAILURE() << "cannot write " << file.toStdString();
    }
    return file;
}

int completedJobs(const QString& queue) {
    const QString completed =
        runTool(QStringLiteral("lpstat"),
                {QStringLiteral("-W"), QStringLiteral("completed"), QStringLiteral("-o"), queue});
    return int(completed.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size());
}

void addQueue(const QString& queue, const ReceiptPrinter& printer) {
    runTool(QStringLiteral("lpadmin"),
            {QStringLiteral("-p"), queue, QStringLiteral("-E"), QStringLiteral("-v"),
             printer.escposUri(QStringLiteral("/?answer=0.5&poll=0.3&confirm=5")), QStringLiteral("-m"),
             QStringLiteral("raw"), QStringLiteral("-o"), QStringLiteral("printer-error-policy=retry-job")});
}

void submit(const QString& queue, const QString& file) {
    const QString submitted =
        runTool(QStringLiteral("lp"),
                {QStringLiteral("-d"), queue, QStringLiteral("-o"), QStringLiteral("raw"), file});
    EXPECT_TRUE(submitted.contains(QLatin1String("request id is"))) << submitted.toStdString();
}

// The job is completed only when the ticket is on paper, whatever the printer met on the way; tickets are
// counted by the bytes the printer printed. Each case for a printer that sends process ID responses and
// for one that does not (then the backend's fallback confirms).
class TicketsOnPaper : public ::testing::TestWithParam<bool> {};

TEST_P(TicketsOnPaper, AJobIsCompletedWhenItsTicketHasPrinted) {
    const bool processIds = GetParam();
    enum What { Straight, PaperOutThenSilent, PaperOutHalfWay, PowerCycleHalfWay };
    const struct {
        const char* name;
        What what;
        int rows;
    } cases[] = {
        // 200 items' length: 6000 dot rows, 435 kB, more than four seconds at 100 kB/s.
        {"a 200-item ticket with status requests in its raster", Straight, 6000},
        {"paper out, then silent to status requests", PaperOutThenSilent, 1500},
        {"paper out half-way through the ticket", PaperOutHalfWay, 1500},
        {"switched off and on half-way through the ticket", PowerCycleHalfWay, 1500},
    };
    const QString queue = QStringLiteral("Line");
    QTemporaryDir folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray ticket = ticketWithStatusRequests(c.rows);
        const QString file = writeJobFile(folder, QStringLiteral("ticket-%1.escpos").arg(c.rows), ticket);
        ReceiptPrinter printer;
        printer.setSpeed(100000, 4096);
        printer.setProcessIds(processIds);
        if (c.what == PaperOutThenSilent) {
            printer.setCondition(Condition::PaperOut);
        } else if (c.what == PaperOutHalfWay) {
            printer.runOutOfPaperAfter(ticket.size() / 2);
        } else if (c.what == PowerCycleHalfWay) {
            printer.powerCycleAfter(ticket.size() / 2);
        }
        addQueue(queue, printer);
        submit(queue, file);

        if (c.what == PaperOutThenSilent) {
            ASSERT_TRUE(
                waitFor([&] { return reasons(queue).contains(QLatin1String("media-empty-error")); }, 10000));
            printer.setMute(true);
            QThread::msleep(2000);
            EXPECT_EQ(printer.received().size(), printer.statusRequests() * 3) << "nothing but questions";
            EXPECT_FALSE(queueEmpty(queue)) << "completed while it said it has no paper";
            EXPECT_TRUE(reasons(queue).contains(QLatin1String("media-empty-error"))) << "the reason kept";
            printer.setMute(false);
            printer.setCondition(Condition::Ready);
        } else if (c.what == PaperOutHalfWay) {
            ASSERT_TRUE(waitFor([&] { return printer.printed().size() >= ticket.size() / 2; }, 10000));
            ASSERT_TRUE(
                waitFor([&] { return reasons(queue).contains(QLatin1String("offline-report")); }, 5000))
                << "the wait told: " << reasons(queue).toStdString();
            QThread::msleep(1000);
            EXPECT_FALSE(queueEmpty(queue)) << "completed with half the ticket on paper";
            EXPECT_EQ(printer.printedCopies(ticket), 0);
            printer.setCondition(Condition::Ready);
        }

        // The moment the scheduler has it completed, the ticket is on paper (without process ID responses:
        // every byte is with the printer, the last of its buffer printing).
        ASSERT_TRUE(waitFor([&] { return queueEmpty(queue); }, 30000)) << reasons(queue).toStdString();
        EXPECT_TRUE(printer.received().contains(ticket));
        if (processIds) {
            EXPECT_EQ(printer.printedCopies(ticket), 1) << "completed before it was on paper";
        }
        EXPECT_TRUE(waitFor([&] { return printer.printedCopies(ticket) == 1; }, 2000));
        QThread::msleep(1500); // past the scheduler's retry interval: a second copy would be here
        EXPECT_EQ(printer.printedCopies(ticket), 1) << "once";
        EXPECT_EQ(completedJobs(queue), 1);
        if (c.what == PowerCycleHalfWay) {
            EXPECT_GT(printer.printed().indexOf(ticket), ticket.size() / 2) << "printed again whole";
        }
        EXPECT_FALSE(reasons(queue).contains(QLatin1String("error"))) << reasons(queue).toStdString();
        runTool(QStringLiteral("lpadmin"), {QStringLiteral("-x"), queue});
    }
}

INSTANTIATE_TEST_SUITE_P(Printers, TicketsOnPaper, ::testing::Bool(), [](const auto& info) {
    return std::string(info.param ? "WithProcessIdResponses" : "WithoutProcessIdResponses");
});

TEST(EscPosBackendThroughTheScheduler, APrinterThatNeverReadsHoldsTheTicketsUntilAWorkingOneTakesItsPlace) {
    const QString queue = QStringLiteral("Line");
    QTemporaryDir folder;
    const QByteArray first = ticketWithStatusRequests(1500);
    const QByteArray second = ticketWithStatusRequests(1400);
    ReceiptPrinter printer;
    printer.setSpeed(100000, 4096);
    printer.setCondition(Condition::Hung);
    addQueue(queue, printer);
    submit(queue, writeJobFile(folder, QStringLiteral("first.escpos"), first));
    submit(queue, writeJobFile(folder, QStringLiteral("second.escpos"), second));

    ASSERT_TRUE(waitFor([&] { return reasons(queue).contains(QLatin1String("offline-report")); }, 10000))
        << "the wait told: " << reasons(queue).toStdString();
    const QString said = runTool(QStringLiteral("lpstat"), {QStringLiteral("-p"), queue});
    EXPECT_TRUE(said.contains(QLatin1String("takes no more of the ticket"))) << said.toStdString();
    QThread::msleep(1500);
    EXPECT_EQ(completedJobs(queue), 0) << "completed while the printer read nothing";
    EXPECT_TRUE(printer.printed().isEmpty());

    // Replaced by a working printer on the same address.
    printer.setCondition(Condition::Ready);
    ASSERT_TRUE(waitFor([&] { return queueEmpty(queue); }, 30000)) << reasons(queue).toStdString();
    EXPECT_TRUE(waitFor([&] { return printer.printedCopies(second) == 1; }, 2000));
    EXPECT_EQ(printer.printedCopies(first), 1);
    EXPECT_EQ(completedJobs(queue), 2);
    EXPECT_FALSE(reasons(queue).contains(QLatin1String("offline-report")));
    runTool(QStringLiteral("lpadmin"), {QStringLiteral("-x"), queue});
}

TEST(EscPosBackendThroughTheScheduler, EachConditionOfThePrinter) {
    const struct {
        const char* name;
        Condition condition; // at the start
        bool unreachableFor40s;
        const char* reason; // shown while it lasts (or after the ticket, for a printer that still prints)
        bool waits;         // the ticket waits for the printer, none of its bytes sent
    } cases[] = {
        {"paper out", Condition::PaperOut, false, "media-empty-error", true},
        {"cover open", Condition::CoverOpen, false, "cover-open-error", true},
        {"offline", Condition::Offline, false, "offline-report", true},
        {"paper near its end", Condition::PaperNearEnd, false, "media-low-report", false},
        {"silent", Condition::Silent, false, nullptr, false},
        {"swallowing the ticket", Condition::Swallowing, false, nullptr, false},
        {"unreachable for 40 s", Condition::Ready, true, "connecting-to-device", true},
    };
    const QByteArray ticket = kitchenTicket();
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("ticket.escpos"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(ticket);
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReceiptPrinter printer;
        printer.setCondition(c.condition);
        if (c.unreachableFor40s) {
            printer.setReachable(false);
        }
        const QString queue = QStringLiteral("Line");
        runTool(QStringLiteral("lpadmin"),
                {QStringLiteral("-p"), queue, QStringLiteral("-E"), QStringLiteral("-v"),
                 printer.escposUri(QStringLiteral("/?answer=0.5&poll=0.3&confirm=5")), QStringLiteral("-m"),
                 QStringLiteral("raw"), QStringLiteral("-o"),
                 QStringLiteral("printer-error-policy=retry-job")});
        const QString submitted =
            runTool(QStringLiteral("lp"),
                    {QStringLiteral("-d"), queue, QStringLiteral("-o"), QStringLiteral("raw"), file});
        ASSERT_TRUE(submitted.contains(QLatin1String("request id is"))) << submitted.toStdString();

        if (c.waits) {
            ASSERT_TRUE(waitFor([&] { return reasons(queue).contains(QLatin1String(c.reason)); }, 10000))
                << reasons(queue).toStdString();
            QThread::msleep(c.unreachableFor40s ? 40000 : 1500);
            EXPECT_TRUE(reasons(queue).contains(QLatin1String(c.reason))) << "shown while it lasts";
            EXPECT_TRUE(printer.jobs().isEmpty());
            EXPECT_EQ(printer.received().size(), printer.statusRequests() * 3) << "no byte of the ticket";
            EXPECT_FALSE(queueEmpty(queue)) << "the ticket waits in the queue";
            printer.setReachable(true);
            printer.setCondition(Condition::Ready);
        }
        if (c.condition == Condition::Swallowing) {
            ASSERT_TRUE(waitFor([&] { return printer.swallowed() >= 1; }, 10000));
            EXPECT_TRUE(printer.jobs().isEmpty());
            EXPECT_FALSE(queueEmpty(queue)) << "tried again, not called done";
            printer.setCondition(Condition::Ready);
        }

        ASSERT_TRUE(printer.waitForJobs(1, 20000));
        EXPECT_TRUE(waitFor([&] { return queueEmpty(queue); }, 10000));
        QThread::msleep(1500); // past the scheduler's retry interval: a second copy would be here
        ASSERT_EQ(printer.jobs().size(), 1) << "once";
        EXPECT_TRUE(printer.jobs()[0].endsWith(ticket)) << "whole";
        if (c.condition != Condition::Swallowing) {
            EXPECT_TRUE(printer.jobs()[0] == ticket) << "nothing before it";
        }
        const QString completed =
            runTool(QStringLiteral("lpstat"),
                    {QStringLiteral("-W"), QStringLiteral("completed"), QStringLiteral("-o"), queue});
        EXPECT_FALSE(completed.trimmed().isEmpty());
        if (c.waits) {
            EXPECT_TRUE(waitFor([&] { return !reasons(queue).contains(QLatin1String(c.reason)); }, 5000))
                << "cleared when it went: " << reasons(queue).toStdString();
        } else if (c.reason != nullptr) {
            EXPECT_TRUE(reasons(queue).contains(QLatin1String(c.reason))) << reasons(queue).toStdString();
        }
        runTool(QStringLiteral("lpadmin"), {QStringLiteral("-x"), queue});
    }
}

} // namespace
