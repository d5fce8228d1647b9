// Tickets followed to the end of their jobs through a private scheduler whose JobRetryLimit is 1: aborted
// jobs are printed again exactly once, cancelled ones are not, waiting ones are counted on their printer,
// and the scheduler's words about a printer reach the printers' strip as lpstat shows them.
#include "CaptureQueues.h"
#include "Clock.h"
#include "CupsConnection.h"
#include "DispatchTestBed.h"
#include "JobFollower.h"
#include "TrpPrinters.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

const QString Queue = QStringLiteral("Flaky");

QString faultFile() {
    return qEnvironmentVariable("VELORIA_TEST_CUPS_DIR") + QStringLiteral("/out/") + Queue +
           QStringLiteral(".fault");
}

void setFault(const QString& fault) {
    QFile file(faultFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(fault.toUtf8() + '\n');
}

void clearFault() {
    QFile::remove(faultFile());
}

void addQueue(const QString& policy) {
    runTool(
        QStringLiteral("lpadmin"),
        {QStringLiteral("-p"), Queue, QStringLiteral("-E"), QStringLiteral("-v"),
         QStringLiteral("capture:") + qEnvironmentVariable("VELORIA_TEST_CUPS_DIR") + QStringLiteral("/out"),
         QStringLiteral("-m"), QStringLiteral("raw"), QStringLiteral("-o"),
         QStringLiteral("printer-error-policy=") + policy});
}

// The queue's jobs in a state lpstat names ("not-completed", "completed").
QStringList jobsOf(const QString& which) {
    return runTool(QStringLiteral("lpstat"), {QStringLiteral("-W"), which, QStringLiteral("-o"), Queue})
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool waitUntil(const std::function<bool()>& done, int ms = 20000) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        if (done()) {
            return true;
        }
        QThread::msleep(100);
    }
    return done();
}

class JobFates : public ::testing::Test {
protected:
    void SetUp() override {
        TrpPrinters::reset();
        clearFault();
        // Every test's order is Order #1: the jobs of earlier tests, titled alike, are forgotten, so that a
        // ticket looked for in its queue is not taken for one of theirs.
        runTool(QStringLiteral("cancel"), {QStringLiteral("-a"), QStringLiteral("-x")});
        flaky = bed.station(Queue);
        burger = bed.item(QStringLiteral("Beef Burger"), {}, flaky);
    }
    void TearDown() override {
        clearFault();
        runTool(QStringLiteral("cancel"), {QStringLiteral("-a"), Queue});
        runTool(QStringLiteral("lpadmin"), {QStringLiteral("-x"), Queue});
        TrpPrinters::reset();
    }

    int printed() { return jobCount(Queue.toLatin1().constData()); }
    qint64 queueOrder() {
        const qint64 order = bed.order(17, {{burger, 1, {}}});
        bed.queue(order);
        return order;
    }
    // Runs cycles until `done` holds (for a minute at most). Each counts as six seconds on the steady
    // clock that the pauses before printing an aborted ticket again are measured on, as the server's
    // cycles are six seconds apart.
    bool cyclesUntil(const std::function<bool()>& done) {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < 60000) {
            steady += 6000;
            bed.cycle();
            QThread::msleep(250);
        }
        return done();
    }
    const StationStates::Station* station() {
        for (const StationStates::Station& s : bed.printedTickets().stations().stations()) {
            if (s.printer == Queue) {
                return &s;
            }
        }
        return nullptr;
    }

    qint64 steady = 0;
    const Clock::SteadyOverride steadyClock{[this] {
        return steady;
    }};
    DispatchTestBed bed;
    qint64 flaky = 0, burger = 0;
};

// A failing printer, whichever way the scheduler gives the job up: the failure is told with the printer's
// words, the order counts as printed (its queue took the ticket) and the ticket prints again once the
// printer works, exactly once.
TEST_F(JobFates, AnAbortedJobPrintsAgainOnceThePrinterWorks) {
    struct Case {
        const char* name;
        const char* policy;
    };
    for (const Case& c : {Case{"aborted at the first failure", "abort-job"},
                          Case{"aborted after the one retry the scheduler allows", "retry-job"}}) {
        SCOPED_TRACE(c.name);
        addQueue(QString::fromLatin1(c.policy));
        const int before = printed();
        setFault(QStringLiteral("fail paper jam in the cutter"));
        const qint64 order = queueOrder();
        bed.cycle();
        EXPECT_EQ(bed.unprinted(order), 0);
        const QString told =
            QStringLiteral("Kitchen ticket of Order #%1 on Flaky was not printed: ").arg(order);
        // The printer keeps failing for a while: the ticket goes again and fails again, told once.
        ASSERT_TRUE(cyclesUntil([&] { return !bed.logLines(told).isEmpty(); }));
        EXPECT_TRUE(bed.logLines(told).first().contains(QStringLiteral("paper jam in the cutter")))
            << bed.logLines(told).first().toStdString();
        EXPECT_TRUE(bed.logLines(told).first().endsWith(QStringLiteral("; printing it again")));
        for (int i = 0; i < 3; ++i) {
            bed.cycle();
            QThread::msleep(700);
        }
        EXPECT_EQ(bed.logLines(told).size(), 1) << "a ticket that keeps failing is told once";
        EXPECT_EQ(printed(), before);

        clearFault();
        ASSERT_TRUE(cyclesUntil(
            [&] { return printed() == before + 1 && bed.printedTickets().jobs().jobs().isEmpty(); }));
        for (int i = 0; i < 3; ++i) {
            bed.cycle();
        }
        QThread::msleep(500);
        EXPECT_EQ(printed(), before + 1) << "printed again exactly once";
        EXPECT_EQ(
            readText(captureFolder(Queue) + QLatin1Char('/') +
                     capturedJobs(Queue).last().replace(QStringLiteral(".pdf"), QStringLiteral(".title"))),
            QStringLiteral("Order #%1 Flaky").arg(order))
            << "the job is named for the ticket";
        runTool(QStringLiteral("lpadmin"), {QStringLiteral("-x"), Queue});
    }
}

TEST_F(JobFates, AJobCancelledByAPersonIsToldAndNotPrintedAgain) {
    addQueue(QStringLiteral("retry-job"));
    runTool(QStringLiteral("cupsdisable"), {Queue});
    const int before = printed();
    const qint64 order = queueOrder();
    bed.cycle();
    ASSERT_EQ(jobsOf(QStringLiteral("not-completed")).size(), 1);
    runTool(QStringLiteral("cancel"), {QStringLiteral("-a"), Queue});
    runTool(QStringLiteral("cupsenable"), {Queue});
    for (int i = 0; i < 4; ++i) {
        bed.cycle();
    }
    QThread::msleep(500);
    EXPECT_EQ(printed(), before);
    EXPECT_EQ(
        bed.logLines(QStringLiteral("Kitchen ticket of Order #%1 was cancelled on Flaky; not printed again")
                         .arg(order))
            .size(),
        1);
    const QList<TicketArchive::Entry> day = bed.printedTickets().archive().day(QDate::currentDate());
    ASSERT_FALSE(day.isEmpty());
    EXPECT_EQ(day.last().fate, QStringLiteral("cancelled on Flaky"))
        << "marked for the Printed Tickets window";
}

// A printer that does not answer for 40 s: its ticket is counted as waiting with the scheduler's reason,
// then prints once, and the count drains.
TEST_F(JobFates, ATicketWaitingOnASilentPrinterIsCountedThenDrains) {
    addQueue(QStringLiteral("retry-job"));
    setFault(QStringLiteral("hold offline-report"));
    const int before = printed();
    queueOrder();
    bed.cycle();
    ASSERT_TRUE(cyclesUntil([&] { return station() != nullptr && station()->waiting == 1; }));
    // Waiting 30 s and more, but not a minute yet: in seconds, not "oldest 0 min".
    EXPECT_TRUE(station()->describe().contains(
        QRegularExpression(QStringLiteral("Flaky: offline - 1 waiting, oldest [3-5][0-9] s"))))
        << station()->describe().toStdString();
    ASSERT_EQ(bed.logLines(QStringLiteral("Printer Flaky: 1 ticket(s) waiting in its queue")).size(), 1);
    EXPECT_TRUE(bed.logLines(QStringLiteral("Printer Flaky: 1 ticket(s) waiting"))
                    .first()
                    .contains(QStringLiteral("(offline)")));
    QThread::sleep(10);
    bed.cycle();
    bed.cycle();
    EXPECT_EQ(bed.logLines(QStringLiteral("Printer Flaky: 1 ticket(s) waiting")).size(), 1) << "said once";
    clearFault();
    ASSERT_TRUE(cyclesUntil([&] { return station()->waiting == 0; }));
    EXPECT_EQ(bed.logLines(QStringLiteral("Printer Flaky: no ticket waits in its queue any more")).size(), 1);
    EXPECT_EQ(printed(), before + 1);
}

// What lpstat -l -p says about a printer, the strip says in words.
TEST_F(JobFates, TheStripSaysWhatTheSchedulerSaysAboutThePrinter) {
    addQueue(QStringLiteral("retry-job"));
    queueOrder();
    bed.cycle(); // the printer becomes one the server uses
    ASSERT_TRUE(waitUntil([&] { return printed() >= 1; }));
    struct Case {
        const char* name;
        std::function<void()> make;
        const char* lpstat;
        const char* strip;
    };
    const QList<Case> cases = {
        {"paused", [] { runTool(QStringLiteral("cupsdisable"), {Queue}); }, "disabled", "Flaky: paused"},
        {"rejecting", [] { runTool(QStringLiteral("cupsreject"), {Queue}); }, "Rejecting Jobs",
         "Flaky: not accepting"},
        {"out of paper with the cover open",
         [this] {
             setFault(QStringLiteral("hold media-empty-error cover-open-error"));
             queueOrder();
             bed.cycle();
         },
         "media-empty-error", "Flaky: out of paper, cover open"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        ASSERT_TRUE(waitUntil([&] {
            return runTool(QStringLiteral("lpstat"), {QStringLiteral("-l"), QStringLiteral("-p"), Queue})
                .contains(QLatin1String(c.lpstat));
        })) << runTool(QStringLiteral("lpstat"), {QStringLiteral("-l"), QStringLiteral("-p"), Queue})
                   .toStdString();
        bed.printedTickets().stations().refresh();
        EXPECT_TRUE(station()->describe().startsWith(QLatin1String(c.strip)))
            << station()->describe().toStdString();
        clearFault();
        runTool(QStringLiteral("cupsenable"), {Queue});
        runTool(QStringLiteral("cupsaccept"), {Queue});
        waitUntil([] { return jobsOf(QStringLiteral("not-completed")).isEmpty(); });
        bed.printedTickets().stations().refresh();
    }
}

// A server killed while its ticket's job was open, started again: it goes on following that job, and the
// ticket aborted after the restart prints again once.
TEST_F(JobFates, AJobOpenAcrossARestartIsStillFollowed) {
    addQueue(QStringLiteral("abort-job"));
    runTool(QStringLiteral("cupsdisable"), {Queue});
    const int before = printed();
    const qint64 order = queueOrder();
    bed.cycle();
    ASSERT_EQ(bed.unprinted(order), 0);
    ASSERT_EQ(bed.printedTickets().jobs().jobs().size(), 1);

    QStringList log;
    PrintedTickets restarted([&log](const QString& line) { log << line; }, bed.archiveFolder(),
                             [] { return 7; });
    restarted.followJobsIn(QDir(bed.archiveFolder()).filePath(QStringLiteral("followed-jobs.record")));
    ASSERT_EQ(restarted.jobs().jobs().size(), 1) << "the open job was recorded";
    setFault(QStringLiteral("fail printer unplugged"));
    runTool(QStringLiteral("cupsenable"), {Queue});
    ASSERT_TRUE(waitUntil([] { return jobsOf(QStringLiteral("not-completed")).isEmpty(); }));
    restarted.followJobs(); // aborted: printed again, and fails again while the printer is unplugged
    EXPECT_EQ(log.filter(QStringLiteral("was not printed: printer unplugged; printing it again")).size(), 1)
        << log.join(QLatin1Char('\n')).toStdString();
    clearFault();
    QThread::msleep(300);
    for (int i = 0; i < 20 && !restarted.jobs().jobs().isEmpty(); ++i) {
        steady += JobFollower::FirstPauseMs; // whatever pause a second abort asked for is over
        restarted.followJobs();
        QThread::msleep(300);
    }
    EXPECT_TRUE(restarted.jobs().jobs().isEmpty());
    EXPECT_EQ(printed(), before + 1) << log.join(QLatin1Char('\n')).toStdString();
}

} // namespace

namespace {

// Something that takes connections on a socket and never answers, as a hung scheduler does.
class HungScheduler {
public:
    HungScheduler() {
        path_ = dir_.filePath(QStringLiteral("hung.sock")).toUtf8();
        fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path_.constData(), sizeof address.sun_path - 1);
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(fd_, 64) != 0) {
            ADD_FAILURE() << "cannot listen on " << path_.constData();
        }
    }
    ~HungScheduler() { ::close(fd_); }
    const char* path() const { return path_.constData(); }

private:
    QTemporaryDir dir_;
    QByteArray path_;
    int fd_ = -1;
};

// A scheduler that hangs: the order fails within the statement time-out saying so, its write lock is free
// for the terminals at once, and it prints once the scheduler answers again.
TEST_F(JobFates, AHungSchedulerFailsTheOrderInTimeAndItPrintsOnceItAnswers) {
    addQueue(QStringLiteral("retry-job"));
    const int before = printed();
    const QByteArray real = qgetenv("CUPS_SERVER");
    const HungScheduler hung;
    cupsSetServer(hung.path());
    const qint64 order = queueOrder();
    QElapsedTimer took;
    took.start();
    bed.cycle();
    EXPECT_LT(took.elapsed(), 30000) << "the statement time-out";
    EXPECT_EQ(bed.unprinted(order), 1);
    EXPECT_EQ(bed.logLines(QStringLiteral("the print scheduler does not answer")).size(), 1)
        << bed.panel.log.join(QLatin1Char('\n')).toStdString();
    took.restart();
    bed.db.exec(QStringLiteral("UPDATE OrderLines SET Item_QTY = Item_QTY WHERE Master_ID = %1").arg(order));
    EXPECT_LT(took.elapsed(), 1000) << "a terminal waited for the order's lock";

    cupsSetServer(real.constData());
    CupsConnection::setWaits(0, 0); // the scheduler is asked again at once
    ASSERT_TRUE(cyclesUntil([&] { return bed.unprinted(order) == 0; }));
    EXPECT_TRUE(waitForJobs(Queue.toLatin1().constData(), before + 1));
    QThread::msleep(500);
    EXPECT_EQ(printed(), before + 1);
}

// A server killed right after the queue took a ticket, before it recorded anything of that (its unit
// rolled back, the order still queued, no job followed), started again: it finds the job by its title and
// the time among the scheduler's jobs, does not print the ticket again, and follows that job: when it
// aborts, the ticket prints again exactly once.
TEST_F(JobFates, ATicketTakenJustBeforeAKillIsFoundInItsQueueAndFollowed) {
    addQueue(QStringLiteral("abort-job"));
    runTool(QStringLiteral("cupsdisable"), {Queue});
    const int before = printed();
    const qint64 order = queueOrder();
    bed.cycle();
    ASSERT_EQ(jobsOf(QStringLiteral("not-completed")).size(), 1);

    // What the kill leaves: the ticket's handing over recorded, its taking not, the order's work undone.
    const QDir records(bed.archiveFolder());
    QFile file(records.filePath(QStringLiteral("printed-tickets-order.record")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray kept;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith("~ ")) {
            kept += line + '\n';
        }
    }
    file.close();
    ASSERT_FALSE(kept.isEmpty());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(kept);
    file.close();
    QFile::remove(records.filePath(QStringLiteral("followed-jobs.record")));
    bed.db.exec(QStringLiteral("UPDATE OrdersDetails SET isPrinted = 0 WHERE Master_ID = %1;").arg(order));
    bed.queue(order);

    RestartedServer restarted(bed);
    restarted.server.start();
    restarted.server.checkAndPrint();
    const auto log = [&] {
        return restarted.log();
    };
    EXPECT_EQ(bed.unprinted(order), 0);
    EXPECT_EQ(restarted.panel.log.filter(QStringLiteral("was found in its print queue")).size(), 1) << log();
    EXPECT_EQ(jobsOf(QStringLiteral("not-completed")).size(), 1) << "printed again";
    ASSERT_EQ(restarted.dispatcher.printedTickets().jobs().jobs().size(), 1) << "the job found is followed";

    setFault(QStringLiteral("fail printer unplugged"));
    runTool(QStringLiteral("cupsenable"), {Queue});
    ASSERT_TRUE(waitUntil([] { return jobsOf(QStringLiteral("not-completed")).isEmpty(); }));
    restarted.server.checkAndPrint();
    EXPECT_EQ(
        restarted.panel.log.filter(QStringLiteral("was not printed: printer unplugged; printing it again"))
            .size(),
        1)
        << log();
    clearFault();
    for (int i = 0; i < 20 && !restarted.dispatcher.printedTickets().jobs().jobs().isEmpty(); ++i) {
        steady += JobFollower::FirstPauseMs;
        restarted.server.checkAndPrint();
        QThread::msleep(300);
    }
    EXPECT_TRUE(restarted.dispatcher.printedTickets().jobs().jobs().isEmpty()) << log();
    ASSERT_TRUE(waitUntil([&] { return printed() == before + 1; }));
    QThread::msleep(500);
    EXPECT_EQ(printed(), before + 1) << log();
    restarted.server.stop();
}

// A job the scheduler cancels itself (stuck past the queue's time limit, here 3 s) is told as such and the
// ticket prints again; one a person cancels is not (above).
TEST_F(JobFates, AJobTheSchedulerCancelsAsStuckIsToldAndPrintedAgain) {
    addQueue(QStringLiteral("retry-job"));
    runTool(QStringLiteral("lpadmin"), {QStringLiteral("-p"), Queue, QStringLiteral("-o"),
                                        QStringLiteral("job-cancel-after-default=3")});
    setFault(QStringLiteral("hold offline-report"));
    const int before = printed();
    const qint64 order = queueOrder();
    bed.cycle();
    const QString told =
        QStringLiteral(
            "Kitchen ticket of Order #%1 on Flaky was not printed: the print scheduler cancelled it "
            "as stuck after 3 s; printing it again")
            .arg(order);
    ASSERT_TRUE(waitUntil([&] {
        bed.cycle();
        return !bed.logLines(told).isEmpty();
    })) << bed.panel.log.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(bed.logLines(QStringLiteral("cancelled on Flaky; not printed again")).isEmpty());
    runTool(QStringLiteral("lpadmin"), {QStringLiteral("-p"), Queue, QStringLiteral("-o"),
                                        QStringLiteral("job-cancel-after-default=10800")});
    clearFault();
    ASSERT_TRUE(
        cyclesUntil([&] { return printed() == before + 1 && bed.printedTickets().jobs().jobs().isEmpty(); }));
    QThread::msleep(500);
    EXPECT_EQ(printed(), before + 1);
}

// A queue deleted while its ticket waits in it takes the job with it: the ticket is told and printed where
// a ticket for a printer that is not installed prints (the scheduler's default here), once.
TEST_F(JobFates, ATicketWhoseQueueIsDeletedWhileItWaitsIsToldAndPrintedElsewhere) {
    addQueue(QStringLiteral("retry-job"));
    const QString spare = QStringLiteral("Spare");
    runTool(
        QStringLiteral("lpadmin"),
        {QStringLiteral("-p"), spare, QStringLiteral("-E"), QStringLiteral("-v"),
         QStringLiteral("capture:") + qEnvironmentVariable("VELORIA_TEST_CUPS_DIR") + QStringLiteral("/out"),
         QStringLiteral("-m"), QStringLiteral("raw")});
    runTool(QStringLiteral("lpadmin"), {QStringLiteral("-d"), spare});
    const auto removeSpare = qScopeGuard([&] {
        runTool(QStringLiteral("cancel"), {QStringLiteral("-a"), spare});
        runTool(QStringLiteral("lpadmin"), {QStringLiteral("-x"), spare});
    });
    runTool(QStringLiteral("cupsdisable"), {Queue});
    const int onSpare = jobCount("Spare");
    const qint64 order = queueOrder();
    bed.cycle();
    ASSERT_EQ(jobsOf(QStringLiteral("not-completed")).size(), 1);
    runTool(QStringLiteral("lpadmin"), {QStringLiteral("-x"), Queue});
    ASSERT_TRUE(cyclesUntil([&] { return bed.printedTickets().jobs().jobs().isEmpty(); }))
        << bed.panel.log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(bed.logLines(QStringLiteral("Kitchen ticket of Order #%1 on Flaky was not printed: its print "
                                          "queue was removed; printing it again")
                               .arg(order))
                  .size(),
              1);
    EXPECT_EQ(bed.logLines(QStringLiteral("Printer Flaky not found, printed on Spare")).size(), 1);
    EXPECT_TRUE(waitForJobs("Spare", onSpare + 1));
    for (int i = 0; i < 3; ++i) {
        bed.cycle();
    }
    QThread::msleep(500);
    EXPECT_EQ(jobCount("Spare"), onSpare + 1);
}

} // namespace

namespace {

// A scheduler that is slow to answer: a proxy in front of the test scheduler that holds the answer to the
// first large upload (a ticket's document) for `holdMs`, although the scheduler has the whole document.
class SlowScheduler {
public:
    SlowScheduler(QByteArray scheduler, int holdMs) : scheduler_(std::move(scheduler)), holdMs_(holdMs) {
        path_ = dir_.filePath(QStringLiteral("slow.sock")).toUtf8();
        listener_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const sockaddr_un address = addressOf(path_);
        if (::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 16) != 0) {
            ADD_FAILURE() << "cannot listen on " << path_.constData();
        }
        acceptor_ = std::thread([this] { acceptAll(); });
    }
    ~SlowScheduler() {
        stopping_ = true;
        ::shutdown(listener_, SHUT_RDWR);
        ::close(listener_);
        acceptor_.join();
        {
            const std::lock_guard lock(mutex_);
            for (const int fd : sockets_) {
                ::shutdown(fd, SHUT_RDWR);
            }
        }
        for (std::thread& pump : pumps_) {
            pump.join();
        }
        for (const int fd : sockets_) {
            ::close(fd);
        }
    }
    SlowScheduler(const SlowScheduler&) = delete;
    SlowScheduler& operator=(const SlowScheduler&) = delete;
    const char* path() const { return path_.constData(); }
    bool held() const { return held_; }

private:
    static sockaddr_un addressOf(const QByteArray& path) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
        return address;
    }

    void acceptAll() {
        while (!stopping_) {
            const int client = ::accept(listener_, nullptr, nullptr);
            if (client < 0) {
                return;
            }
            const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
            const sockaddr_un address = addressOf(scheduler_);
            if (::connect(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
                ::close(client);
                ::close(server);
                continue;
            }
            auto uploading = std::make_shared<std::atomic<bool>>(false);
            const std::lock_guard lock(mutex_);
            sockets_ << client << server;
            pumps_.emplace_back([=, this] { pump(client, server, uploading, true); });
            pumps_.emplace_back([=, this] { pump(server, client, uploading, false); });
        }
    }

    // Copies one direction. Towards the scheduler it notes a large upload; towards the client it holds the
    // final answer to that upload (not the "100 Continue" that lets the document come).
    void pump(int from, int to, const std::shared_ptr<std::atomic<bool>>& uploading, bool upstream) {
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(from, buffer, sizeof buffer);
            if (n <= 0) {
                ::shutdown(to, SHUT_WR);
                return;
            }
            const QByteArray chunk(buffer, n);
            if (upstream) {
                const qsizetype at = chunk.indexOf("Content-Length: ");
                if (chunk.startsWith("POST ") && at >= 0 &&
                    chunk.mid(at + 16, chunk.indexOf('\r', at) - at - 16).toLongLong() > 4096 && !held_) {
                    *uploading = true;
                }
            } else if (*uploading && chunk.startsWith("HTTP/") && !chunk.contains(" 100 ")) {
                *uploading = false;
                held_ = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(holdMs_));
            }
            if (::send(to, chunk.constData(), static_cast<size_t>(chunk.size()), MSG_NOSIGNAL) < 0) {
                return;
            }
        }
    }

    QTemporaryDir dir_;
    QByteArray scheduler_;
    QByteArray path_;
    int holdMs_;
    int listener_ = -1;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> held_{false};
    std::thread acceptor_;
    std::mutex mutex_;
    QList<int> sockets_;
    std::vector<std::thread> pumps_;
};

// The scheduler's answer to a ticket's upload comes 10 s after it, 2 s after the program stopped waiting
// (8 s): the hand-over counted as failed, the order stays queued, but the scheduler has the whole ticket
// and prints it. The next attempt finds that job in its queue: one ticket on paper.
TEST_F(JobFates, AnUploadWhoseAnswerComesTooLateIsPrintedOnce) {
    addQueue(QStringLiteral("retry-job"));
    const int before = printed();
    const QByteArray real = qgetenv("CUPS_SERVER");
    {
        SlowScheduler slow(real, 10000);
        cupsSetServer(slow.path());
        CupsConnection::setWaits(8, 1);
        const qint64 order = queueOrder();
        bed.cycle();
        EXPECT_TRUE(slow.held());
        EXPECT_EQ(bed.unprinted(order), 1) << "counted as failed";
        EXPECT_EQ(bed.logLines(QStringLiteral("the print scheduler does not answer")).size(), 1)
            << bed.panel.log.join(QLatin1Char('\n')).toStdString();
        ASSERT_TRUE(waitForJobs(Queue.toLatin1().constData(), before + 1));
        QThread::msleep(1500); // the program's pause before it asks a silent scheduler again
        ASSERT_TRUE(cyclesUntil([&] { return bed.unprinted(order) == 0; }))
            << bed.panel.log.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(bed.logLines(QStringLiteral("was found in its print queue")).size(), 1);
        cupsSetServer(real.constData());
    }
    CupsConnection::setWaits(0, 0);
    for (int i = 0; i < 3; ++i) {
        bed.cycle();
    }
    QThread::msleep(1000);
    EXPECT_EQ(printed(), before + 1);
}

} // namespace
