#pragma once

#include "FailureLog.h"
#include "FollowedJobs.h"

#include <QDateTime>
#include <QHash>
#include <functional>

class StationStates;

// Follows every ticket's job after its queue took it, until the job ends: a queue taking a job is not the
// ticket printed. Once per cycle the scheduler is asked about all open jobs in one request:
// - completed (or forgotten by the scheduler): the ticket is no longer followed;
// - aborted (by the scheduler, a filter or the printer's backend): the ticket was not printed; the log says
//   so with the scheduler's reason and the ticket is printed again until a job of it completes: at once the
//   first time, then after pauses that grow from 30 s to 10 minutes (a queue whose every job aborts is
//   given the ticket a few times an hour, not every cycle), told again at most every 10 minutes, and kept
//   as one archived copy whatever the attempts;
// - cancelled by a person: the log says so once and the ticket is not printed again (somebody chose it);
//   cancelled by the scheduler (stuck past its time limit) or by the printer: told so, and printed again as
//   an aborted ticket is;
// - forgotten by the scheduler with its queue gone (a queue deleted while the ticket waited in it): told,
//   and printed again where a ticket for a printer that is not installed prints;
// - still waiting: counted on its printer once it has waited WaitingSeconds, for the printers' strip (on
//   the steady clock: a wall clock set back or ahead neither hides nor ages a waiting ticket).
// Before a ticket goes again, the hand-over is recorded; a hand-over whose outcome is not known (a kill, an
// answer that came too late) is followed by a look for the job in its queue, so that it is not printed
// twice.
class JobFollower {
public:
    using Log = std::function<void(const QString&)>;
    // Prints an aborted ticket again and gives the ticket as its queue took it (printer, job number, time)
    // with its archived copy; raises what kept it from its printer.
    // `handingOver` runs with the printer chosen, just before the ticket is handed to it.
    using PrintAgain = std::function<std::pair<PrintedTicket, TicketArchive::Entry>(
        const FollowedJobs::Job&, const std::function<void(const QString& printer)>& handingOver)>;
    // Marks the archived copy with what became of it ("cancelled on Grill"), for the Printed Tickets window.
    using MarkFate = std::function<void(const TicketArchive::Entry&, const QString&)>;

    static constexpr int WaitingSeconds = 30;
    // The pauses before a ticket whose jobs keep aborting is printed again, and how often that is told.
    static constexpr qint64 FirstPauseMs = 30 * 1000;
    static constexpr qint64 LongestPauseMs = 10 * 60 * 1000;
    static constexpr qint64 TellAgainSeconds = 10 * 60;
    // How long a hand-over whose job is found still receiving its document is given before it goes again.
    static constexpr qint64 IncomingSeconds = 30;
    // The job of a hand-over to `printer` whose outcome is not known, among the scheduler's jobs titled
    // `title` from the second `handedOver` fell in (the scheduler keeps whole seconds): its number; its
    // number negated while it is still receiving its document (asked again later); 0 when the ticket is to
    // go again (no such job; an aborted one printed nothing; one still receiving its document
    // IncomingSeconds after the hand-over never will). One that waits, printed
    // or was cancelled by a person stands for the ticket. Raises SpoolError when the scheduler cannot be
    // asked.
    static int jobHandedOver(const QString& printer, const QString& title, const QDateTime& handedOver);

    JobFollower(Log log, StationStates& stations, PrintAgain printAgain, MarkFate markFate);

    // Reads the jobs a previous run still followed and records there from now on; a file that cannot be
    // read is logged, and following goes on in the process only.
    void keepIn(const QString& file);

    // A ticket the queue took as job `ticket.jobId` (0: a spooler without numbered jobs; not followed).
    void follow(const PrintedTicket& ticket, const TicketArchive::Entry& entry, const QByteArray& document);
    // The followed ticket's archived copy, once it is kept (a ticket is followed from the moment its queue
    // took it, before it is archived: a kill in between leaves a job that is still followed and told).
    void archived(const PrintedTicket& ticket, const TicketArchive::Entry& entry);
    // Asks the scheduler about the open jobs and acts on what ended; prints the aborted tickets again.
    // Never raises: a scheduler that cannot be asked is logged once until it answers again.
    void check();

    const FollowedJobs& jobs() const { return jobs_; }

    // Start has said that the records' folder cannot be written: a record that fails is not told again.
    void setRecordsToldUnwritable(bool told) { recordsToldUnwritable_ = told; }

    // "Kitchen ticket of Order #17".
    static QString ticketName(const PrintedTicket& ticket);

private:
    void recordFailed(const std::exception& e);
    void reprintDue();
    // The job of a hand-over whose outcome is not known, looked for in its queue. True when it was found
    // (followed from now on) or cannot be told yet; false when the ticket is to go again.
    bool foundInQueue(const FollowedJobs::Job& job);
    // Whether `printer`'s queue is gone while the scheduler answers (asked once per check).
    bool queueGone(const QString& printer, QHash<QString, bool>& known) const;
    // One more attempt of the ticket failed: the next one waits a little longer.
    void pauseBeforeNext(const QString& key);

    struct Retry {
        int attempts = 0;
        qint64 dueMs = 0; // on the steady clock
    };

    Log log_;
    StationStates& stations_;
    PrintAgain printAgain_;
    MarkFate markFate_;
    FollowedJobs jobs_;
    FailureLog failures_;
    bool askFailureLogged_ = false;
    bool recordFailureLogged_ = false;
    bool recordsToldUnwritable_ = false;
    QHash<QString, int> waiting_;   // printers with tickets counted as waiting at the last check
    QHash<QString, Retry> retries_; // tickets whose jobs aborted, by key
};
