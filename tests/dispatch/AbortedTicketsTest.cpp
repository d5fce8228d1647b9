// A queue whose every job aborts (a wrong device address, a failing filter): its ticket is printed again
// with growing pauses, told now and then, kept as one archived copy, counted as waiting; once the queue is
// mended it prints once. Half an hour of six-second cycles, on the steady clock the pauses are measured on.
#include "Clock.h"
#include "GrillAndSaladsOutlet.h"
#include "JobFollower.h"
#include "PdfFolderSpooler.h"
#include "PrintedTickets.h"
#include "QtGTestPrinters.h"
#include "StationStates.h"

#include <QDirIterator>
#include <QMap>
#include <QSet>
#include <functional>
#include <iostream>
#include <tuple>

namespace {

// Folder printers whose jobs are numbered, as the scheduler numbers them, and whose fates the test decides:
// every job of a queue in `aborting` is aborted, of one in `holding` waits, the others complete. Jobs are
// found by title and time as the scheduler finds them.
class AbortingPrinters final : public PrintSpooler {
public:
    AbortingPrinters() : inner_(dir_.path(), {"Kitchen", "Grill", "Salads", "Packaging"}, "Kitchen") {
        PrintSpooler::setCurrent(this);
        TrpPrinters::reset();
    }
    ~AbortingPrinters() override {
        TrpPrinters::reset();
        PrintSpooler::setCurrent(nullptr);
    }
    AbortingPrinters(const AbortingPrinters&) = delete;
    AbortingPrinters& operator=(const AbortingPrinters&) = delete;

    QList<QString> printerNames() const override { return inner_.printerNames(); }
    QString defaultPrinterName() const override { return inner_.defaultPrinterName(); }
    std::optional<SpoolDeviceCaps> openPrinter(const QString& name) const override {
        return inner_.openPrinter(name);
    }
    std::unique_ptr<SpoolJob> startJob(const QString& printer, const QString& title,
                                       const QString& outputFile) override {
        return std::make_unique<Numbered>(inner_.startJob(printer, title, outputFile),
                                          [this, printer, title] { return handedOver(printer, title); });
    }
    SpoolReceipt submitDocument(const QString& printer, const QString& title, const QByteArray& document,
                                const SpoolPageSettings& firstPage) override {
        SpoolReceipt receipt = inner_.submitDocument(printer, title, document, firstPage);
        receipt.jobId = handedOver(printer, title);
        return receipt;
    }
    QHash<int, SpoolJobFate> jobFates(const QList<int>& ids) const override {
        QHash<int, SpoolJobFate> fates;
        for (const int id : ids) {
            fates.insert(id, fateOf(id));
        }
        return fates;
    }
    QList<SpoolJobFate> jobsTitled(const QString& printer, const QString& title,
                                   const QDateTime& since) const override {
        QList<SpoolJobFate> found;
        for (auto it = jobs_.constBegin(); it != jobs_.constEnd(); ++it) {
            if (it->printer == printer && it->title == title && it->created >= since) {
                found.append(fateOf(it.key()));
            }
        }
        return found;
    }

    int jobsOn(const QString& printer) const {
        int n = 0;
        for (const Job& job : jobs_) {
            n += job.printer == printer ? 1 : 0;
        }
        return n;
    }

    QSet<QString> aborting;
    QSet<QString> holding;
    // Runs the moment a queue has taken a job, before the program hears of it.
    std::function<void()> onHandOver;

private:
    struct Job {
        QString printer;
        QString title;
        QDateTime created;
    };

    class Numbered final : public SpoolJob {
    public:
        Numbered(std::unique_ptr<SpoolJob> inner, std::function<int()> handOver)
            : inner_(std::move(inner)), handOver_(std::move(handOver)) {}
        void beginPage(const SpoolPageSettings& settings) override { inner_->beginPage(settings); }
        QPainter& painter() override { return inner_->painter(); }
        int resolution() const override { return inner_->resolution(); }
        void endPage() override { inner_->endPage(); }
        void finish() override {
            inner_->finish();
            id_ = handOver_();
        }
        void finishUnsent() override { inner_->finish(); } // drawn, not numbered: not a job of the queue
        void abort() override { inner_->abort(); }
        QByteArray document() const override { return inner_->document(); }
        int jobId() const override { return id_; }

    private:
        std::unique_ptr<SpoolJob> inner_;
        std::function<int()> handOver_;
        int id_ = 0;
    };

    int handedOver(const QString& printer, const QString& title) {
        jobs_.insert(++lastId_, Job{printer, title, Clock::now()});
        if (onHandOver) {
            onHandOver();
        }
        return lastId_;
    }

    SpoolJobFate fateOf(int id) const {
        SpoolJobFate fate;
        fate.id = id;
        const Job job = jobs_.value(id);
        fate.title = job.title;
        fate.printer = job.printer;
        fate.created = job.created;
        if (aborting.contains(job.printer)) {
            fate.state = SpoolJobFate::State::Aborted;
            fate.reason = QStringLiteral("the printer's address cannot be reached");
        } else if (holding.contains(job.printer)) {
            fate.state = SpoolJobFate::State::Waiting;
        }
        return fate;
    }

    QTemporaryDir dir_;
    PdfFolderSpooler inner_;
    QMap<int, Job> jobs_; // by job number
    int lastId_ = 0;
};

int waitingOn(DispatchTestBed& bed, const QString& printer) {
    for (const StationStates::Station& station : bed.printedTickets().stations().stations()) {
        if (station.printer == printer) {
            return station.waiting;
        }
    }
    return 0;
}

int archivedCopies(const QString& folder) {
    int n = 0;
    for (QDirIterator it(folder, {QStringLiteral("*.pdf")}, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext(); it.next()) {
        ++n;
    }
    return n;
}

// A Grill station on the numbered printers, with the steady clock and the wall clock in the test's hands.
struct GrillOnNumberedPrinters {
    explicit GrillOnNumberedPrinters(const QDate& day = QDate(2026, 12, 13)) : now(day, QTime(12, 0)) {
        bed.panel.data.ticketArchiveDays = 7;
        const qint64 grill = bed.station(QStringLiteral("Grill"));
        burger = bed.item(QStringLiteral("Beef Burger"), QStringLiteral("Burger"), grill);
    }
    qint64 queueOrder() {
        const qint64 order = bed.order(1, {{burger, 1, {}}});
        bed.queue(order);
        return order;
    }

    AbortingPrinters printers;
    DispatchTestBed bed{false};
    qint64 burger = 0;
    qint64 steady = 1000000;
    QDateTime now;
    const Clock::SteadyOverride steadyClock{[this] {
        return steady;
    }};
    const Clock::Override clock{[this] {
        return now;
    }};
};

TEST(AbortedTickets, AQueueThatAbortsEveryJobForHalfAnHourIsGivenTheTicketAFewTimesThenPrintsItOnce) {
    GrillOnNumberedPrinters outlet;
    auto [printers, bed] = std::tie(outlet.printers, outlet.bed);
    const auto sixSeconds = [&] {
        outlet.steady += 6000;
        outlet.now = outlet.now.addSecs(6);
        bed.cycle();
    };

    printers.aborting.insert(QStringLiteral("Grill"));
    outlet.queueOrder();
    bed.start();
    for (int cycle = 0; cycle < 30 * 60 / 6; ++cycle) {
        sixSeconds();
    }
    const int jobs = printers.jobsOn(QStringLiteral("Grill"));
    const int told = bed.logLines(QStringLiteral("was not printed: the printer's address")).size();
    // The first job, at once again, then after 30 s, 1, 2, 4, 8 and 10 minutes: 8 in half an hour.
    EXPECT_GE(jobs, 6);
    EXPECT_LE(jobs, 10);
    EXPECT_LE(told, 4) << "told at first, then at most every ten minutes";
    EXPECT_GE(told, 2);
    EXPECT_EQ(archivedCopies(bed.archiveFolder()), 2) << "the ticket and one copy printed again";
    EXPECT_EQ(waitingOn(bed, QStringLiteral("Grill")), 1) << "the ticket is still not on paper";
    std::cout << "half an hour of an aborting queue: " << jobs << " jobs, " << told << " lines told, "
              << archivedCopies(bed.archiveFolder()) << " archived copies\n";

    // Mended: within the longest pause the ticket is on paper, once, and no longer waiting.
    printers.aborting.clear();
    for (int cycle = 0; cycle < 11 * 60 / 6; ++cycle) {
        sixSeconds();
    }
    EXPECT_EQ(printers.jobsOn(QStringLiteral("Grill")), jobs + 1);
    EXPECT_EQ(waitingOn(bed, QStringLiteral("Grill")), 0);
    EXPECT_EQ(archivedCopies(bed.archiveFolder()), 2);
}

// A clock that jumps ten days ahead (or a queue that aborted for longer than the archive keeps days): the
// clean-up of old days keeps the day whose copy a followed ticket still needs, and the ticket prints from
// it once the queue is mended.
TEST(AbortedTickets, TheCleanUpKeepsTheDayOfACopyStillToBePrinted) {
    GrillOnNumberedPrinters outlet(QDate(2026, 12, 1));
    auto [printers, bed, steady, now] = std::tie(outlet.printers, outlet.bed, outlet.steady, outlet.now);

    printers.aborting.insert(QStringLiteral("Grill"));
    outlet.queueOrder();
    bed.start();
    bed.cycle(); // told aborted, printed again at once (into a copy of its own)
    ASSERT_EQ(archivedCopies(bed.archiveFolder()), 2);

    now = now.addDays(10);
    steady += 6000;
    bed.cycle(); // a new day: the clean-up, then the copy's job aborted again, printed again after a pause
    EXPECT_EQ(archivedCopies(bed.archiveFolder()), 2);

    printers.aborting.clear();
    steady += JobFollower::FirstPauseMs;
    bed.cycle(); // printed again from the kept copy
    EXPECT_EQ(bed.logLines(QStringLiteral("Failed")), QStringList());
    EXPECT_EQ(bed.logLines(QStringLiteral("Reprinting")).size(), 2) << bed.panel.log.join('\n').toStdString();
    bed.cycle(); // its job completed: no longer followed
    now = now.addDays(1);
    bed.cycle(); // the next day's clean-up: the day is no longer needed, but is still one of the newest
    EXPECT_EQ(archivedCopies(bed.archiveFolder()), 2);
}

// The server started again with its clock stepped: an hour back, a year ahead. A ticket that has waited 40 s
// in its queue (on the machine's steady clock) is counted as waiting 40 s, neither hidden nor a year old,
// and the clean-up at Start removes no day whose copy the followed ticket may need.
TEST(AbortedTickets, AClockSteppedAtStartNeitherHidesNorAgesAWaitingTicket) {
    for (const qint64 stepSeconds : {-3600LL, 365LL * 24 * 3600}) {
        SCOPED_TRACE(stepSeconds);
        GrillOnNumberedPrinters outlet;
        auto [printers, bed, steady, now] = std::tie(outlet.printers, outlet.bed, outlet.steady, outlet.now);
        printers.holding.insert(QStringLiteral("Grill"));
        outlet.queueOrder();
        bed.start();
        ASSERT_EQ(bed.printedTickets().jobs().jobs().size(), 1);

        steady += 40000;
        now = now.addSecs(40 + stepSeconds);
        QStringList log;
        PrintedTickets restarted([&log](const QString& line) { log << line; }, bed.archiveFolder(),
                                 [] { return 7; });
        restarted.followJobsIn(QDir(bed.archiveFolder()).filePath(QStringLiteral("followed-jobs.record")));
        restarted.started();
        restarted.followJobs();
        const StationStates::Station* station = nullptr;
        for (const StationStates::Station& s : restarted.stations().stations()) {
            station = s.printer == QStringLiteral("Grill") ? &s : station;
        }
        ASSERT_NE(station, nullptr);
        EXPECT_EQ(station->waiting, 1);
        EXPECT_TRUE(station->waitingText().contains(QStringLiteral("oldest 40 s")))
            << station->waitingText().toStdString();
        const FollowedJobs::Job job = restarted.jobs().jobs().jobs().first();
        EXPECT_TRUE(QFile::exists(job.entry.documentFile)) << "the copy a followed job needs is kept";
    }
}

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A power cut while the server works: its record files keep what was synced before each step went on,
// and a line being written may be torn. Cut during the hand-over (the queue has the job, the records only
// the intent to hand it over, the order's work undone), with and without a torn line, and cut after the
// order's work: started again, the server prints nothing twice and forgets no job: when the job aborts,
// the ticket prints again exactly once.
TEST(AbortedTickets, APowerCutOnTheRecordsLosesNoJobAndPrintsNothingTwice) {
    enum class Cut { DuringHandOver, DuringHandOverTorn, AfterTheWork };
    for (const Cut cut : {Cut::DuringHandOver, Cut::DuringHandOverTorn, Cut::AfterTheWork}) {
        SCOPED_TRACE(static_cast<int>(cut));
        GrillOnNumberedPrinters outlet;
        auto [printers, bed] = std::tie(outlet.printers, outlet.bed);
        const QDir records(bed.archiveFolder());
        const QString printedRecord = records.filePath(QStringLiteral("printed-tickets-order.record"));
        const QString followedRecord = records.filePath(QStringLiteral("followed-jobs.record"));
        QByteArray printedAtHandOver, followedAtHandOver;
        printers.onHandOver = [&] {
            printedAtHandOver = contentOf(printedRecord);
            followedAtHandOver = contentOf(followedRecord);
        };
        printers.holding.insert(QStringLiteral("Grill"));
        const qint64 order = outlet.queueOrder();
        const qint64 row =
            bed.db.scalar(QStringLiteral("SELECT RTP_ID FROM ReadyToPrint WHERE Master_ID = %1").arg(order))
                .toLongLong();
        bed.start();
        ASSERT_EQ(printers.jobsOn(QStringLiteral("Grill")), 1);
        ASSERT_EQ(bed.unprinted(order), 0);
        printers.onHandOver = nullptr;

        if (cut != Cut::AfterTheWork) {
            const QByteArray followed = contentOf(followedRecord);
            write(printedRecord, printedAtHandOver);
            // Torn: half of the line that came next.
            write(followedRecord,
                  cut == Cut::DuringHandOverTorn
                      ? followedAtHandOver + followed.mid(followedAtHandOver.size(),
                                                          (followed.size() - followedAtHandOver.size()) / 2)
                      : followedAtHandOver);
            bed.db.exec(
                QStringLiteral("UPDATE OrdersDetails SET isPrinted = 0 WHERE Master_ID = %1;").arg(order));
            bed.db.exec(QStringLiteral("INSERT INTO ReadyToPrint (RTP_ID, Customer_ID, Restaurant_ID, "
                                       "Outlet_ID, Master_ID) VALUES (%1, 1, 1, 1, %2);")
                            .arg(row)
                            .arg(order));
        }

        RestartedServer restarted(bed);
        restarted.server.start();
        restarted.server.checkAndPrint();
        EXPECT_EQ(bed.unprinted(order), 0);
        EXPECT_EQ(printers.jobsOn(QStringLiteral("Grill")), 1) << "printed twice\n" << restarted.log();
        EXPECT_EQ(restarted.dispatcher.printedTickets().jobs().jobs().size(), 1) << "the job is forgotten\n"
                                                                                 << restarted.log();
        FollowedJobs reread;
        reread.keepIn(followedRecord);
        EXPECT_EQ(reread.size(), 1) << "what was appended after the cut reads back";

        printers.holding.clear();
        printers.aborting.insert(QStringLiteral("Grill"));
        restarted.server.checkAndPrint(); // aborted: printed again at once
        printers.aborting.clear();
        restarted.server.checkAndPrint(); // that job completed
        restarted.server.checkAndPrint();
        EXPECT_TRUE(restarted.dispatcher.printedTickets().jobs().jobs().isEmpty()) << restarted.log();
        EXPECT_EQ(printers.jobsOn(QStringLiteral("Grill")), 2) << "printed again exactly once\n"
                                                               << restarted.log();
        restarted.server.stop();
    }
}

} // namespace
