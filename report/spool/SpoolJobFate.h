#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// Where a job the program handed to a queue stands now, as the scheduler tells it.
struct SpoolJobFate {
    enum class State {
        Waiting,   // pending, held or being printed
        Completed, // printed (a job the scheduler no longer remembers counts as printed too)
        Aborted,   // given up by the scheduler, a filter or the printer's backend: not printed
        Canceled,  // taken back: not printed (by whom: canceller)
    };
    // Who took a cancelled job back. A person chose it; the scheduler (a job stuck past its time limit)
    // and the printer (one that refused the job) did not, and the ticket is still wanted.
    enum class Canceller { Person, Scheduler, Device };

    int id = 0;
    State state = State::Completed;
    // The scheduler's words on why it stands there ("job-state-message", else its reasons); may be empty.
    QString reason;
    QStringList reasons; // the scheduler's job-state-reasons keywords ("job-incoming", "job-printing"...)
    QString title;
    QString printer;
    QDateTime created; // whole seconds, as the scheduler keeps it
    Canceller canceller = Canceller::Person;
    int stuckSeconds = 0; // a job the scheduler cancelled as stuck: the limit it ran out

    // Who cancelled a job, from the scheduler's job-state-reasons and times: `cancelAfter` is the job's
    // time limit (job-cancel-after, 0 when none), `processedSeconds` how long it was processing before it
    // ended (-1 when it never was). Some schedulers give "job-canceled-by-user" for a job they cancelled
    // themselves as stuck; a job that ran out its whole time limit was not cancelled by a person.
    static Canceller cancellerOf(const QStringList& reasons, int cancelAfter, qint64 processedSeconds) {
        if (reasons.contains(QStringLiteral("job-canceled-at-device"))) {
            return Canceller::Device;
        }
        if (reasons.contains(QStringLiteral("aborted-by-system")) ||
            (cancelAfter > 0 && processedSeconds >= cancelAfter)) {
            return Canceller::Scheduler;
        }
        return Canceller::Person;
    }

    bool ended() const { return state != State::Waiting; }
};
