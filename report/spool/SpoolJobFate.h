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
        Canceled,  // taken back by a person: not printed, on purpose
    };

    int id = 0;
    State state = State::Completed;
    // The scheduler's words on why it stands there ("job-state-message", else its reasons); may be empty.
    QString reason;
    QStringList reasons; // the scheduler's job-state-reasons keywords ("job-incoming", "job-printing"...)
    QString title;
    QString printer;
    QDateTime created; // whole seconds, as the scheduler keeps it

    bool ended() const { return state != State::Waiting; }
};
