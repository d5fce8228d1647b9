#include "JobFollower.h"

#include "Clock.h"
#include "DispatchFailure.h"
#include "PrintSpooler.h"
#include "PrintedTickets.h"
#include "StationStates.h"

#include <algorithm>

JobFollower::JobFollower(Log log, StationStates& stations, PrintAgain printAgain, MarkFate markFate)
    : log_(std::move(log)), stations_(stations), printAgain_(std::move(printAgain)),
      markFate_(std::move(markFate)),
      failures_([this](const QString& line) { log_(line); }, TellAgainSeconds) {}

void JobFollower::pauseBeforeNext(const QString& key) {
    Retry& retry = retries_[key];
    ++retry.attempts;
    // At once after the first failure (most are passing: paper changed, a printer switched on again), then
    // 30 s, 1, 2, 4, 8 minutes, and every 10 minutes from then on.
    const qint64 pause =
        retry.attempts < 2 ? 0 : std::min(FirstPauseMs << std::min(retry.attempts - 2, 5), LongestPauseMs);
    retry.dueMs = Clock::steadyMs() + pause;
}

QString JobFollower::ticketName(const PrintedTicket& ticket) {
    return QStringLiteral("%1 ticket of %2").arg(ticket.kindName(), ticket.unit());
}

void JobFollower::keepIn(const QString& file) {
    try {
        jobs_.keepIn(file);
    } catch (const std::exception& e) {
        log_(QString::fromUtf8(e.what()));
    }
}

void JobFollower::recordFailed(const std::exception& e) {
    // The job is followed in this process all the same; only a restart would lose it.
    if (!recordFailureLogged_ && !recordsToldUnwritable_) {
        log_(QString::fromUtf8(e.what()));
    }
    recordFailureLogged_ = true;
}

void JobFollower::archived(const PrintedTicket& ticket, const TicketArchive::Entry& entry) {
    if (ticket.jobId <= 0 || entry.documentFile.isEmpty()) {
        return;
    }
    const QString key = QStringLiteral("%1-%2").arg(PrintedTickets::printerOf(ticket)).arg(ticket.jobId);
    try {
        jobs_.replaced(key, ticket, entry);
    } catch (const std::exception& e) {
        recordFailed(e);
    }
}

void JobFollower::follow(const PrintedTicket& ticket, const TicketArchive::Entry& entry,
                         const QByteArray& document) {
    if (ticket.jobId <= 0) {
        return;
    }
    FollowedJobs::Job job;
    job.key = QStringLiteral("%1-%2").arg(PrintedTickets::printerOf(ticket)).arg(ticket.jobId);
    job.ticket = ticket;
    job.entry = entry;
    if (entry.documentFile.isEmpty()) {
        job.document = document;
    }
    try {
        jobs_.add(job);
        recordFailureLogged_ = false;
    } catch (const std::exception& e) {
        recordFailed(e);
    }
}

void JobFollower::check() {
    QList<int> open;
    for (const FollowedJobs::Job& job : jobs_.jobs()) {
        if (!job.printAgain) {
            open.append(job.ticket.jobId);
        }
    }
    QHash<int, SpoolJobFate> fates;
    if (!open.isEmpty()) {
        try {
            fates = PrintSpooler::current().jobFates(open);
            askFailureLogged_ = false;
        } catch (const std::exception& e) {
            if (!askFailureLogged_) {
                askFailureLogged_ = true;
                log_(QStringLiteral("Print jobs cannot be followed: %1").arg(failureMessage(e)));
            }
            return;
        }
    }
    const QDateTime now = Clock::now();
    const qint64 steadyNow = Clock::steadyMs();
    QHash<QString, std::pair<int, QDateTime>> waiting; // printer: count, oldest
    const auto countWaiting = [&](const QString& printer, const FollowedJobs::Job& job) {
        const qint64 waited = steadyNow - job.queuedSinceMs;
        if (waited > WaitingSeconds * 1000LL) {
            auto& [count, oldest] = waiting[printer];
            ++count;
            // Said as a time of the wall clock as it reads now, so that the strip's "oldest" is the wait.
            const QDateTime since = now.addMSecs(-waited);
            if (!oldest.isValid() || since < oldest) {
                oldest = since;
            }
        }
    };
    // The ticket was not printed and is still wanted: told (once, then every TellAgainSeconds) and printed
    // again after its pause.
    const auto printAgain = [&](const FollowedJobs::Job& job, const QString& printer, const QString& reason) {
        failures_.failed(job.key, QStringLiteral("%1 on %2 was not printed: %3; printing it again")
                                      .arg(ticketName(job.ticket), printer, reason));
        markFate_(job.entry, QStringLiteral("not printed: %1").arg(reason));
        jobs_.aborted(job.key, reason);
        pauseBeforeNext(job.key);
    };
    QHash<QString, bool> gone; // printers whose queues were asked about in this check
    const QList<FollowedJobs::Job> followed = jobs_.jobs().values();
    try {
        for (const FollowedJobs::Job& job : followed) {
            const QString printer = PrintedTickets::printerOf(job.ticket);
            if (job.printAgain) {
                // Not on paper yet: it waits, between two attempts, as a ticket in its queue does.
                countWaiting(printer, job);
                continue;
            }
            const auto answered = fates.constFind(job.ticket.jobId);
            if (answered == fates.constEnd() && queueGone(printer, gone)) {
                // Deleting a queue takes its jobs with it: nothing of the ticket was printed.
                printAgain(job, printer, QStringLiteral("its print queue was removed"));
                continue;
            }
            // A job the scheduler no longer remembers ended long ago: it counts as printed.
            const SpoolJobFate fate = answered == fates.constEnd() ? SpoolJobFate{} : *answered;
            switch (fate.state) {
            case SpoolJobFate::State::Completed:
                failures_.succeeded(job.key);
                if (retries_.remove(job.key) > 0) {
                    markFate_(job.entry, QString()); // printed after all
                }
                jobs_.done(job.key);
                break;
            case SpoolJobFate::State::Canceled:
                if (fate.canceller == SpoolJobFate::Canceller::Scheduler) {
                    printAgain(job, printer,
                               fate.stuckSeconds > 0
                                   ? QStringLiteral("the print scheduler cancelled it as stuck after %1 s")
                                         .arg(fate.stuckSeconds)
                                   : QStringLiteral("the print scheduler cancelled it"));
                    break;
                }
                if (fate.canceller == SpoolJobFate::Canceller::Device) {
                    printAgain(job, printer, QStringLiteral("the printer cancelled it"));
                    break;
                }
                log_(QStringLiteral("%1 was cancelled on %2; not printed again")
                         .arg(ticketName(job.ticket), printer));
                markFate_(job.entry, QStringLiteral("cancelled on %1").arg(printer));
                stations_.ticketCancelled(printer, job.ticket.time);
                failures_.succeeded(job.key);
                retries_.remove(job.key);
                jobs_.done(job.key);
                break;
            case SpoolJobFate::State::Aborted:
                printAgain(job, printer,
                           fate.reason.isEmpty() ? QStringLiteral("the print scheduler aborted the job")
                                                 : fate.reason);
                break;
            case SpoolJobFate::State::Waiting:
                countWaiting(printer, job);
                break;
            }
        }
        recordFailureLogged_ = false;
    } catch (const std::exception& e) {
        recordFailed(e);
    }
    for (auto it = waiting.constBegin(); it != waiting.constEnd(); ++it) {
        stations_.ticketsWaiting(it.key(), it->first, it->second);
    }
    for (auto it = waiting_.constBegin(); it != waiting_.constEnd(); ++it) {
        if (!waiting.contains(it.key())) {
            stations_.ticketsWaiting(it.key(), 0, {});
        }
    }
    waiting_.clear();
    for (auto it = waiting.constBegin(); it != waiting.constEnd(); ++it) {
        waiting_.insert(it.key(), it->first);
    }
    reprintDue();
}

bool JobFollower::queueGone(const QString& printer, QHash<QString, bool>& known) const {
    auto it = known.find(printer);
    if (it == known.end()) {
        it = known.insert(printer, PrintSpooler::current().queueState(printer) == QueueState::Missing);
    }
    return *it;
}

int JobFollower::jobHandedOver(const QString& printer, const QString& title, const QDateTime& handedOver) {
    const QDateTime since = QDateTime::fromSecsSinceEpoch(handedOver.toSecsSinceEpoch());
    for (const SpoolJobFate& found : PrintSpooler::current().jobsTitled(printer, title, since)) {
        if (found.state == SpoolJobFate::State::Aborted) {
            continue;
        }
        if (found.reasons.contains(QStringLiteral("job-incoming"))) {
            if (handedOver.secsTo(Clock::now()) < IncomingSeconds) {
                return -found.id;
            }
            continue;
        }
        return found.id;
    }
    return 0;
}

bool JobFollower::foundInQueue(const FollowedJobs::Job& job) {
    const int found = jobHandedOver(job.handingOverTo, job.ticket.title, job.handingOverAt);
    if (found < 0) {
        return true; // its document may still be arriving: asked again at the next check
    }
    if (found == 0) {
        return false;
    }
    PrintedTicket again = job.ticket;
    again.printer = job.handingOverTo;
    again.time = job.handingOverAt;
    again.reprint = true;
    again.jobId = found;
    log_(QStringLiteral("%1 on %2 was found in its print queue (job %3); not printed again")
             .arg(ticketName(job.ticket), job.handingOverTo)
             .arg(found));
    try {
        jobs_.replaced(job.key, again, job.entry);
    } catch (const std::exception& e) {
        recordFailed(e);
    }
    return true;
}

void JobFollower::reprintDue() {
    const QList<FollowedJobs::Job> followed = jobs_.jobs().values();
    for (const FollowedJobs::Job& job : followed) {
        if (!job.printAgain) {
            continue;
        }
        if (const auto retry = retries_.constFind(job.key);
            retry != retries_.constEnd() && Clock::steadyMs() < retry->dueMs) {
            continue; // its pause is not over
        }
        if (job.entry.documentFile.isEmpty() && job.document.isEmpty()) {
            // The archive keeps no tickets, and the process that had its copy is gone: said once, the
            // kitchen must be told by hand.
            log_(QStringLiteral("%1 on %2 cannot be printed again: no copy of it was kept")
                     .arg(ticketName(job.ticket), PrintedTickets::printerOf(job.ticket)));
            retries_.remove(job.key);
            try {
                jobs_.done(job.key);
            } catch (const std::exception& e) {
                recordFailed(e);
            }
            continue;
        }
        try {
            if (job.handingOverAt.isValid() && foundInQueue(job)) {
                continue;
            }
            const auto [again, entry] = printAgain_(job, [&](const QString& printer) {
                try {
                    jobs_.handingOver(job.key, printer, Clock::now());
                } catch (const std::exception& e) {
                    recordFailed(e);
                }
            });
            try {
                jobs_.replaced(job.key, again, entry);
            } catch (const std::exception& e) {
                recordFailed(e);
            }
        } catch (const std::exception& e) {
            pauseBeforeNext(job.key);
            failures_.failed(job.key, QStringLiteral("Reprinting %1 on %2 Failed: %3")
                                          .arg(job.ticket.unit(), PrintedTickets::printerOf(job.ticket),
                                               failureMessage(e)));
        }
    }
}
