// Receipt printers on a raw queue of a real, private print scheduler through the escpos backend, the tests'
// loopback printer in each condition a kitchen printer meets: what the scheduler shows as the printer's
// state reasons, which bytes reach the printer and when, and that each ticket prints whole and once.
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
