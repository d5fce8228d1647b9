// A queue whose every job aborts (a wrong device address, a failing filter): its ticket is printed again
// with growing pauses, told now and then, kept as one archived copy, counted as waiting; once the queue is
// mended it prints once. Half an hour of six-second cycles, on the steady clock the pauses are measured on.
#include "Clock.h"
#include "GrillAndSaladsOutlet.h"
#include "JobFollower.h"
#include "PdfFolderSpooler.h"
#include "QtGTestPrinters.h"
#include "StationStates.h"

#include <QDirIterator>
#include <QSet>
#include <iostream>

namespace {

// Folder printers whose jobs are numbered, as the scheduler numbers them, and whose fates the test decides:
// every job of a queue in `aborting` is aborted, the others complete.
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
        return std::make_unique<Numbered>(inner_.startJob(printer, title, outputFile), number(printer));
    }
    SpoolReceipt submitDocument(const QString& printer, const QString& title, const QByteArray& document,
                                const SpoolPageSettings& firstPage) override {
        SpoolReceipt receipt = inner_.submitDocument(printer, title, document, firstPage);
        receipt.jobId = number(printer);
        return receipt;
    }
    QHash<int, SpoolJobFate> jobFates(const QList<int>& ids) const override {
        QHash<int, SpoolJobFate> fates;
        for (const int id : ids) {
            SpoolJobFate fate;
            fate.id = id;
            const bool aborts = aborting.contains(printers_.value(id));
            fate.state = aborts ? SpoolJobFate::State::Aborted : SpoolJobFate::State::Completed;
            fate.reason = aborts ? QStringLiteral("the printer's address cannot be reached") : QString();
            fates.insert(id, fate);
        }
        return fates;
    }

    int jobsOn(const QString& printer) const {
        int n = 0;
        for (const PdfFolderSpooler::Job& job : inner_.jobs()) {
            n += job.printer == printer ? 1 : 0;
        }
        return n;
    }

    QSet<QString> aborting;

private:
    class Numbered final : public SpoolJob {
    public:
        Numbered(std::unique_ptr<SpoolJob> inner, int id) : inner_(std::move(inner)), id_(id) {}
        void beginPage(const SpoolPageSettings& settings) override { inner_->beginPage(settings); }
        QPainter& painter() override { return inner_->painter(); }
        int resolution() const override { return inner_->resolution(); }
        void endPage() override { inner_->endPage(); }
        void finish() override { inner_->finish(); }
        void abort() override { inner_->abort(); }
        QByteArray document() const override { return inner_->document(); }
        int jobId() const override { return id_; }

    private:
        std::unique_ptr<SpoolJob> inner_;
        int id_;
    };

    int number(const QString& printer) {
        printers_.insert(++lastId_, printer);
        return lastId_;
    }

    QTemporaryDir dir_;
    PdfFolderSpooler inner_;
    QHash<int, QString> printers_; // by job number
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

TEST(AbortedTickets, AQueueThatAbortsEveryJobForHalfAnHourIsGivenTheTicketAFewTimesThenPrintsItOnce) {
    AbortingPrinters printers;
    DispatchTestBed bed{false};
    const qint64 grill = bed.station(QStringLiteral("Grill"));
    const qint64 burger = bed.item(QStringLiteral("Beef Burger"), QStringLiteral("Burger"), grill);
    qint64 steady = 0;
    const Clock::SteadyOverride steadyClock([&steady] { return steady; });
    QDateTime now(QDate(2026, 12, 13), QTime(12, 0));
    const Clock::Override clock([&now] { return now; });
    const auto sixSeconds = [&] {
        steady += 6000;
        now = now.addSecs(6);
        bed.cycle();
    };

    printers.aborting.insert(QStringLiteral("Grill"));
    bed.queue(bed.order(1, {{burger, 1, {}}}));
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
    AbortingPrinters printers;
    DispatchTestBed bed{false};
    bed.panel.data.ticketArchiveDays = 7;
    const qint64 grill = bed.station(QStringLiteral("Grill"));
    const qint64 burger = bed.item(QStringLiteral("Beef Burger"), QStringLiteral("Burger"), grill);
    qint64 steady = 0;
    const Clock::SteadyOverride steadyClock([&steady] { return steady; });
    QDateTime now(QDate(2026, 12, 1), QTime(12, 0));
    const Clock::Override clock([&now] { return now; });

    printers.aborting.insert(QStringLiteral("Grill"));
    bed.queue(bed.order(1, {{burger, 1, {}}}));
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
    bed.cycle(); // the next day's clean-up may take the old day now
    EXPECT_EQ(archivedCopies(bed.archiveFolder()), 0);
}

} // namespace
