// The receipt printers' backend against the tests' loopback printer, without a scheduler: the device URI,
// the wait while the printer cannot print, the ticket confirmed once it is on paper or tried again, a
// printer that never answers, what is learned of a printer and kept, a ticket the printer lost sent again,
// the cut-off ticket's half command cleared, and what the questions cost.
#include "EscPosBackend.h"

#include "BackendError.h"
#include "DeviceAddress.h"
#include "EscPosEncoder.h"
#include "EscPosSettings.h"
#include "PrinterLink.h"
#include "ReceiptPrinter.h"
#include "SchedulerReport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <future>
#include <gtest/gtest.h>

namespace {

using Condition = ReceiptPrinter::Condition;

// Quick questions for the tests: a status answer within half a second, polls every 0.2 s.
const QString Quick = QStringLiteral("?answer=0.5&poll=0.2&confirm=3");

// A kitchen ticket as a queue sends it: 576 dots by 600 rows of text-like dots in three bands, cut.
QByteArray ticket(int rows = 600) {
    DotPage page(576, rows);
    for (int y = 0; y < rows; ++y) {
        for (int x = (y * 7) % 13; x < 576; x += 3 + (y % 5)) {
            page.setDot(x, y);
        }
    }
    EscPosSettings settings;
    settings.trim.reset();
    return EscPosEncoder::encode({page}, settings);
}

// A ticket of `rows` dot rows whose raster holds, every 1000 rows, the bytes of a status request (DLE EOT 1
// to 4), as real pictures and text do now and then: the printer answers them.
QByteArray ticketWithStatusRequests(int rows) {
    DotPage page(576, rows);
    for (int y = 0; y < rows; ++y) {
        if (y % 1000 == 500) {
            const uchar request[] = {0x10, 0x04, uchar(1 + (y / 1000) % 4)};
            std::copy(request, request + 3, page.row(y) + 20);
            continue;
        }
        for (int x = (y * 7) % 13; x < 576; x += 3 + (y % 5)) {
            page.setDot(x, y);
        }
    }
    EscPosSettings settings;
    settings.trim.reset();
    return EscPosEncoder::encode({page}, settings);
}

int statusRequestsIn(const QByteArray& bytes) {
    int count = 0;
    for (qsizetype i = 0; i + 2 < bytes.size(); ++i) {
        if (bytes[i] == 0x10 && bytes[i + 1] == 0x04 && bytes[i + 2] >= 1 && bytes[i + 2] <= 4) {
            ++count;
        }
    }
    return count;
}

// The scheduler's temporary folder, kept from one job's backend to the next as the scheduler keeps it.
const QTemporaryDir& schedulerFolder() {
    static const QTemporaryDir folder;
    return folder;
}

// One backend run as the scheduler starts it, its report kept in a file the test reads while it runs.
class BackendRun {
public:
    BackendRun(const ReceiptPrinter& printer, const QString& parameters = Quick)
        : address_(DeviceAddress::parse(printer.escposUri(parameters).toStdString())),
          reportPath_(folder_.filePath(QStringLiteral("report"))) {}
    ~BackendRun() {
        stop_ = true;
        if (running_.valid()) {
            running_.wait();
        }
        if (file_ != nullptr) {
            std::fclose(file_);
        }
    }

    // Starts printing `job`; exitCode() waits for the end.
    void start(const QByteArray& job) {
        if (file_ == nullptr) {
            file_ = std::fopen(reportPath_.toLocal8Bit().constData(), "w");
        }
        running_ = std::async(std::launch::async, [this, job] {
            SchedulerReport report(file_);
            EscPosBackend backend(address_, report, stop_, schedulerFolder().path().toStdString());
            return backend.print(job.toStdString());
        });
    }
    int print(const QByteArray& job) {
        start(job);
        return exitCode();
    }
    int exitCode() { return running_.get(); }
    void cancel() { stop_ = true; }

    QString report() const {
        QFile f(reportPath_);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    bool waitForReport(const QString& text, int ms = 5000) const {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < ms) {
            if (report().contains(text)) {
                return true;
            }
            QThread::msleep(20);
        }
        return false;
    }

private:
    QTemporaryDir folder_;
    DeviceAddress address_;
    QString reportPath_;
    std::FILE* file_ = nullptr;
    std::atomic<bool> stop_{false};
    std::future<int> running_;
};

TEST(EscPosDeviceAddress, TheUriAndItsParameters) {
    const DeviceAddress plain = DeviceAddress::parse("escpos://192.168.1.50");
    EXPECT_EQ(plain.host, "192.168.1.50");
    EXPECT_EQ(plain.port, 9100);
    EXPECT_TRUE(plain.statusRequests);
    EXPECT_EQ(plain.wait.count(), 0) << "waits as long as the printer cannot print";

    const DeviceAddress all = DeviceAddress::parse(
        "escpos://grill.kitchen:9101/?status=off&answer=0.25&confirm=60&poll=5&wait=600");
    EXPECT_EQ(all.name(), "grill.kitchen:9101");
    EXPECT_FALSE(all.statusRequests);
    EXPECT_EQ(all.answer.count(), 250);
    EXPECT_EQ(all.confirm.count(), 60000);
    EXPECT_EQ(all.poll.count(), 5000);
    EXPECT_EQ(all.wait.count(), 600000);
    EXPECT_EQ(DeviceAddress::parse("escpos://[fe80::1]:9100").host, "fe80::1");

    for (const char* bad :
         {"socket://192.168.1.50:9100", "escpos://", "escpos://:9100", "escpos://p:0", "escpos://p:65536",
          "escpos://p:", "escpos://p:91x", "escpos://p?poll=fast", "escpos://p?poll=-1",
          "escpos://p?answer=0", "escpos://p?status=maybe", "escpos://p?speed=1", "escpos://[::1"}) {
        try {
            DeviceAddress::parse(bad);
            ADD_FAILURE() << bad << " was taken";
        } catch (const BackendError& e) {
            EXPECT_NE(std::string(e.what()).find(std::string("\"") + bad + "\""), std::string::npos)
                << e.what();
            EXPECT_NE(std::string(e.what()).find("it takes escpos://HOST[:PORT]"), std::string::npos);
        }
    }
}

TEST(EscPosBackend, NothingIsSentWhileThePrinterCannotPrintAndTheTicketFollowsWhole) {
    const struct {
        Condition condition;
        const char* reason;
        const char* message;
    } cases[] = {
        {Condition::PaperOut, "media-empty-error", "out of paper: the ticket waits"},
        {Condition::CoverOpen, "cover-open-error", "cover open: the ticket waits"},
        {Condition::Offline, "offline-report", "offline: the ticket waits"},
    };
    const QByteArray job = ticket();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        ReceiptPrinter printer;
        printer.setCondition(c.condition);
        BackendRun run(printer);
        run.start(job);
        ASSERT_TRUE(run.waitForReport(QStringLiteral("STATE: +%1\n").arg(QLatin1String(c.reason))))
            << run.report().toStdString();
        EXPECT_TRUE(run.report().contains(QLatin1String(c.message))) << run.report().toStdString();
        QThread::msleep(600); // three more questions
        EXPECT_TRUE(printer.jobs().isEmpty());
        EXPECT_EQ(printer.received().size(), printer.statusRequests() * 3) << "nothing but questions";
        EXPECT_GE(printer.statusRequests(), 6) << "asked again while waiting";
        EXPECT_EQ(run.report().count(QStringLiteral("STATE: +%1").arg(QLatin1String(c.reason))), 1)
            << "said once while it lasts";

        printer.setCondition(Condition::Ready);
        EXPECT_EQ(run.exitCode(), EscPosBackend::Done);
        ASSERT_TRUE(printer.waitForJobs(1, 2000));
        ASSERT_EQ(printer.jobs().size(), 1);
        EXPECT_TRUE(printer.jobs()[0] == job);
        EXPECT_TRUE(run.report().contains(QStringLiteral("STATE: -%1").arg(QLatin1String(c.reason))))
            << run.report().toStdString();
    }
}

TEST(EscPosBackend, PaperNearItsEndPrintsAndSaysSo) {
    ReceiptPrinter printer;
    printer.setCondition(Condition::PaperNearEnd);
    BackendRun run(printer);
    const QByteArray job = ticket();
    EXPECT_EQ(run.print(job), EscPosBackend::Done);
    ASSERT_TRUE(printer.waitForJobs(1, 2000));
    EXPECT_TRUE(printer.jobs()[0] == job);
    EXPECT_TRUE(run.report().contains(QStringLiteral("STATE: +media-low-report\n")))
        << run.report().toStdString();
    EXPECT_FALSE(run.report().contains(QStringLiteral("the ticket waits")));
}

TEST(EscPosBackend, APrinterThatNeverAnswersGetsTheTicketAsFromAPlainSocket) {
    const QByteArray job = ticket();
    {
        ReceiptPrinter printer;
        printer.setCondition(Condition::Silent);
        BackendRun run(printer);
        QElapsedTimer timer;
        timer.start();
        EXPECT_EQ(run.print(job), EscPosBackend::Done);
        EXPECT_LT(timer.elapsed(), 2000) << "one unanswered question, not one per poll";
        ASSERT_TRUE(printer.waitForJobs(1, 2000));
        EXPECT_TRUE(printer.jobs()[0] == job);
        EXPECT_EQ(run.report().count(QStringLiteral("does not answer status requests")), 1)
            << run.report().toStdString();
        EXPECT_EQ(printer.statusRequests(), 1);
    }
    {
        // status=off: a site's printer known not to answer is never asked and loses no time.
        ReceiptPrinter printer;
        printer.setCondition(Condition::Silent);
        BackendRun run(printer, Quick + QStringLiteral("&status=off"));
        EXPECT_EQ(run.print(job), EscPosBackend::Done);
        ASSERT_TRUE(printer.waitForJobs(1, 2000));
        EXPECT_TRUE(printer.jobs()[0] == job);
        EXPECT_EQ(printer.statusRequests(), 0);
        EXPECT_FALSE(run.report().contains(QStringLiteral("INFO:"))) << run.report().toStdString();
        EXPECT_FALSE(run.report().contains(QStringLiteral("STATE: +"))) << run.report().toStdString();
    }
}

TEST(EscPosBackend, ATicketNotConfirmedIsTriedAgain) {
    const QByteArray job = ticket();
    ReceiptPrinter printer;
    printer.setCondition(Condition::Swallowing);
    {
        BackendRun run(printer);
        EXPECT_EQ(run.print(job), EscPosBackend::TryAgainLater);
        EXPECT_TRUE(run.report().contains(
            QStringLiteral(": closed the connection before it confirmed the ticket; it is sent again")))
            << run.report().toStdString();
        EXPECT_EQ(printer.swallowed(), 1);
        EXPECT_TRUE(printer.jobs().isEmpty());
    }
    printer.setCondition(Condition::Ready);
    BackendRun again(printer);
    EXPECT_EQ(again.print(job), EscPosBackend::Done);
    ASSERT_TRUE(printer.waitForJobs(1, 2000));
    EXPECT_TRUE(printer.jobs()[0].endsWith(job));
}

TEST(EscPosBackend, AnUnreachablePrinterIsWaitedForAndACancelEndsTheWait) {
    ReceiptPrinter printer;
    printer.setReachable(false);
    BackendRun run(printer);
    run.start(ticket());
    ASSERT_TRUE(run.waitForReport(QStringLiteral("STATE: +connecting-to-device\n")));
    EXPECT_TRUE(run.report().contains(QStringLiteral(": cannot be reached: Connection refused; "
                                                     "trying again, the ticket waits")))
        << run.report().toStdString();
    QElapsedTimer timer;
    timer.start();
    run.cancel();
    EXPECT_EQ(run.exitCode(), EscPosBackend::TryAgainLater);
    EXPECT_LT(timer.elapsed(), 500) << "the scheduler's SIGTERM ends the wait at once";
    EXPECT_TRUE(printer.jobs().isEmpty());
}

// Where each command of `bytes` starts, as a printer's command reader walks them from the published
// definitions of the commands a ticket uses; the walk stops at a byte it does not know.
QList<qsizetype> commandStarts(const QByteArray& bytes) {
    QList<qsizetype> starts;
    const auto at = [&bytes](qsizetype i) {
        return i < bytes.size() ? uchar(bytes[i]) : 0;
    };
    qsizetype i = 0;
    while (i < bytes.size()) {
        starts.append(i);
        const uchar a = at(i);
        const uchar b = at(i + 1);
        if (a == 0x00) {
            i += 1; // NUL: no command, passed over
        } else if (a == 0x10 && b == 0x04) {
            i += 3; // DLE EOT n
        } else if (a == 0x1B && b == '@') {
            i += 2;
        } else if (a == 0x1B && (b == 'J' || b == 'd')) {
            i += 3;
        } else if (a == 0x1D && b == 'v' && at(i + 2) == '0') {
            i += 8 + qsizetype(at(i + 4) + 256 * at(i + 5)) * (at(i + 6) + 256 * at(i + 7));
        } else if (a == 0x1D && b == '(') {
            i += 5 + at(i + 3) + 256 * at(i + 4); // GS ( H and its kin: pL pH bytes follow
        } else if (a == 0x1D && b == 'V') {
            i += (at(i + 2) == 65 || at(i + 2) == 66) ? 4 : 3;
        } else {
            break;
        }
    }
    return starts;
}

TEST(EscPosBackend, ATicketCutOffInABandIsSentAgainWholeAfterTheBandIsClosed) {
    const QByteArray job = ticket();
    // The first connection ends 20000 bytes in: inside the first band (72 x 255 = 18360 bytes) no more,
    // inside the second one.
    ReceiptPrinter printer(20000);
    {
        BackendRun run(printer);
        EXPECT_EQ(run.print(job), EscPosBackend::TryAgainLater);
    }
    BackendRun again(printer);
    EXPECT_EQ(again.print(job), EscPosBackend::Done);
    ASSERT_TRUE(printer.waitForJobs(2, 2000));
    const QByteArray resent = printer.jobs()[1];
    EXPECT_TRUE(resent.endsWith(job)) << "the ticket whole, from its ESC @";
    EXPECT_TRUE(job.startsWith("\x1b@"));
    EXPECT_EQ(resent.size() - job.size(), EscPosBackend::ClearingBytes);
    EXPECT_EQ(resent.left(resent.size() - job.size()).count('\0'), EscPosBackend::ClearingBytes);

    // The printer reads everything it received as one stream: the resent ESC @ has to be read as a
    // command. Without the blank bytes it would be taken as raster data of the cut-off band.
    const QByteArray stream = printer.received();
    const qsizetype resentAt = stream.size() - 11 - job.size(); // before the process ID request
    EXPECT_TRUE(commandStarts(stream).contains(resentAt));
    const QByteArray uncleared = printer.jobs()[0] + job;
    EXPECT_FALSE(commandStarts(uncleared).contains(printer.jobs()[0].size()))
        << "the test's cut must fall inside a band";
    EXPECT_EQ(commandStarts(stream.mid(resentAt)).size(), commandStarts(job).size() + 1)
        << "in step to the end";
}

TEST(EscPosBackend, ATicketIsDoneOnlyOnceItHasPrinted) {
    // Some 50 cm of ticket (280 kB) to a printer printing 100 kB/s through a 4 kB buffer: seconds after the
    // last byte left the host. The printer answers the requests in its raster on the way.
    const QByteArray job = ticketWithStatusRequests(4000);
    ASSERT_GE(statusRequestsIn(job), 4);
    for (const bool processIds : {true, false}) {
        SCOPED_TRACE(processIds ? "with process ID responses" : "without them");
        ReceiptPrinter printer;
        printer.setSpeed(100000, 4096);
        printer.setProcessIds(processIds);
        BackendRun run(printer);
        QElapsedTimer timer;
        timer.start();
        ASSERT_EQ(run.print(job), EscPosBackend::Done) << run.report().toStdString();
        const qint64 done = timer.elapsed();
        const QByteArray printed = printer.printed();
        EXPECT_TRUE(printer.received().contains(job)) << "done before the printer had every byte";
        if (processIds) {
            EXPECT_EQ(printer.printedCopies(job), 1) << "done before the ticket was on paper";
        } else {
            // Done once the printer said it is online after reading every byte: what is left is what its
            // buffer holds.
            EXPECT_GE(printed.size(), job.size() - 16 * 1024);
        }
        QElapsedTimer settle;
        settle.start();
        while (printer.printedCopies(job) < 1 && settle.elapsed() < 2000) {
            QThread::msleep(10);
        }
        EXPECT_EQ(printer.printedCopies(job), 1);
        EXPECT_GE(printer.statusRequests(), statusRequestsIn(job) + 3);
        std::printf("%s: %lld bytes at 100 kB/s through 4 kB done after %lld ms, %lld bytes printed then\n",
                    processIds ? "with process ID responses" : "without them",
                    static_cast<long long>(job.size()), static_cast<long long>(done),
                    static_cast<long long>(printed.size()));
    }
}

TEST(EscPosBackend, WhatItLearnedOfThePrinterIsKeptForTheQueue) {
    const QByteArray job = ticket();
    for (const bool processIds : {true, false}) {
        SCOPED_TRACE(processIds ? "with process ID responses" : "without them");
        ReceiptPrinter printer;
        printer.setProcessIds(processIds);
        {
            BackendRun first(printer);
            ASSERT_EQ(first.print(job), EscPosBackend::Done);
        }
        const int requestsAfterFirst = printer.received().count(QByteArray("\x1d(H\x06\x00", 5));
        EXPECT_EQ(requestsAfterFirst, processIds ? 2 : 1) << "asked once, then one request for the ticket";
        {
            BackendRun second(printer);
            ASSERT_EQ(second.print(job), EscPosBackend::Done);
        }
        EXPECT_EQ(printer.received().count(QByteArray("\x1d(H\x06\x00", 5)) - requestsAfterFirst,
                  processIds ? 1 : 0)
            << "the next job asks nothing more";

        // Known to answer status requests, the printer falls silent: it is not taken for one without them.
        printer.setMute(true);
        BackendRun third(printer);
        third.start(job);
        ASSERT_TRUE(third.waitForReport(QStringLiteral("does not answer status requests now")))
            << third.report().toStdString();
        EXPECT_TRUE(third.report().contains(QStringLiteral("STATE: +offline-report")));
        QThread::msleep(500);
        EXPECT_EQ(printer.jobs().size(), 2) << "nothing sent to a printer that does not say it can print";
        printer.setMute(false);
        EXPECT_EQ(third.exitCode(), EscPosBackend::Done);
        EXPECT_EQ(printer.printedCopies(job), 3);
        EXPECT_FALSE(third.report().contains(QStringLiteral("printing without them")));
    }
}

TEST(EscPosBackend, ATicketTheBufferLostIsSentAgainWhole) {
    // The printer holds the whole ticket when its paper runs out; the operator's recovery clears its buffer.
    // Online again, it never sends the ticket's id back: the ticket is sent again, whole.
    const QByteArray job = ticket(40);
    ASSERT_LT(job.size(), 4000);
    ReceiptPrinter printer;
    printer.setSpeed(100000, 4096);
    printer.runOutOfPaperAfter(9 + 11 + 500); // the questions, the process ID question, 500 bytes of it
    BackendRun run(printer, QStringLiteral("?answer=0.5&poll=0.2&confirm=1"));
    run.start(job);
    ASSERT_TRUE(run.waitForReport(QStringLiteral("STATE: +media-empty-error"))) << run.report().toStdString();
    printer.clearBuffers();
    printer.setCondition(Condition::Ready);
    EXPECT_EQ(run.exitCode(), EscPosBackend::Done);
    EXPECT_TRUE(run.report().contains(QStringLiteral("it lost it; the ticket is sent again whole")))
        << run.report().toStdString();
    EXPECT_EQ(printer.printedCopies(job), 1);
    EXPECT_TRUE(printer.printed().left(520).endsWith(job.left(500)));
}

TEST(EscPosBackend, APrinterThatStoppedSendingProcessIdsIsAskedAgainNotSentTheTicketForEver) {
    // The queue learned that its printer sends process ID responses; another model, which does not, takes
    // its place. The first ticket prints, its id never comes: sent again once, then learned.
    const QByteArray job = ticket(40);
    const QString quick = QStringLiteral("?answer=0.5&poll=0.2&confirm=0.5");
    ReceiptPrinter printer;
    {
        BackendRun learning(printer, quick);
        ASSERT_EQ(learning.print(job), EscPosBackend::Done);
    }
    printer.setProcessIds(false);
    {
        BackendRun replaced(printer, quick);
        EXPECT_EQ(replaced.print(job), EscPosBackend::Done);
        EXPECT_EQ(replaced.report().count(QStringLiteral("the ticket is sent again whole")), 1)
            << replaced.report().toStdString();
    }
    EXPECT_EQ(printer.printedCopies(job), 3) << "the first, and the replaced printer's twice";
    BackendRun next(printer, quick);
    EXPECT_EQ(next.print(job), EscPosBackend::Done);
    EXPECT_EQ(printer.printedCopies(job), 4);
    EXPECT_FALSE(next.report().contains(QStringLiteral("sent again")));
}

TEST(EscPosBackend, TheQuestionsCostLittleOnTheLoopback) {
    const QByteArray job = ticket(1200); // some 15 cm of ticket, 86 kB
    ReceiptPrinter printer;
    const auto median = [](QList<qint64> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    QList<qint64> asked;
    QList<qint64> plain;
    for (int i = 0; i < 15; ++i) {
        for (const bool status : {true, false}) {
            BackendRun run(printer, Quick + (status ? QString() : QStringLiteral("&status=off")));
            QElapsedTimer timer;
            timer.start();
            ASSERT_EQ(run.print(job), EscPosBackend::Done);
            (status ? asked : plain).append(timer.nsecsElapsed() / 1000);
        }
    }
    QList<qint64> roundTrips;
    std::atomic<bool> stop{false};
    PrinterLink link("127.0.0.1", printer.port(), std::chrono::seconds(1), stop);
    for (int i = 0; i < 50; ++i) {
        QElapsedTimer timer;
        timer.start();
        ASSERT_TRUE(link.ask(1, std::chrono::seconds(1)).has_value());
        roundTrips.append(timer.nsecsElapsed() / 1000);
    }
    const qint64 roundTrip = median(roundTrips);
    std::printf("escpos backend on the loopback, %lld bytes: %lld us a job with the questions before and "
                "after, %lld us as a plain socket; one status round trip %lld us\n",
                static_cast<long long>(job.size()), static_cast<long long>(median(asked)),
                static_cast<long long>(median(plain)), static_cast<long long>(roundTrip));
    EXPECT_LT(roundTrip, 50000);
    EXPECT_LT(median(asked) - median(plain), 50000);
}

} // namespace
