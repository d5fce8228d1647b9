#pragma once

#include "PrintSpooler.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// Each printer that received a ticket since Start, as the operator needs to see it at a glance: the state
// of its queue, when its last ticket came, and whether that ticket failed (marked until one succeeds).
class StationStates {
public:
    struct Station {
        QString printer;
        QueueState queue = QueueState::Ready;
        QDateTime lastTicket; // the last ticket the printer took; null before the first
        bool failed = false;  // the last ticket for this printer did not reach it
        QDateTime failedAt;
        QString failure;
        // What the scheduler says about the printer (printer-state-reasons and its message).
        QStringList reasons;
        QString message;
        QString head; // "impact" for a dot-matrix receipt printer, shown beside its name
        // Tickets whose jobs have waited in the queue longer than the server lets pass unsaid.
        int waiting = 0;
        QDateTime oldestWaiting;

        // "Grill: paused, last ticket 19:07:05", "Grill: offline - 3 waiting, oldest 2 min, last ticket
        // 19:07:05" or "Grill: ready, last ticket failed at 19:08:10: <why>"; "Fryer (impact): ready" for an
        // impact printer.
        QString describe() const;
        // What the queue and its printer are doing, in words: "ready", "paused", "offline, out of paper"...
        QString stateText() const;
        // " - 3 waiting, oldest 2 min"; empty when nothing waits.
        QString waitingText() const;
        bool operator==(const Station&) const = default;
    };

    // Asked for a queue's state now (tests put their own in place).
    using QueueProbe = std::function<QueueState(const QString& printer)>;
    using Listener = std::function<void()>;
    using ChangeLog = std::function<void(const QString& line)>;

    StationStates();

    // Forgets every printer (Start).
    void clear();
    void ticketPrinted(const QString& printer, const QDateTime& time, QueueState queue);
    void ticketFailed(const QString& printer, const QDateTime& time, const QString& reason);
    // The ticket the printer took at `time` was cancelled: it is no longer the printer's last ticket, the
    // one it took before is.
    void ticketCancelled(const QString& printer, const QDateTime& time);
    // `count` tickets have waited in the printer's queue since `oldest` at least (0: none waits). The log
    // is told when the count first rises above zero and when it drains, not on every count.
    void ticketsWaiting(const QString& printer, int count, const QDateTime& oldest);
    // Asks every known printer's queue for its state and its printer's reasons again.
    void refresh();
    // The state of a printer's queue now, as the probe tells.
    QueueState queueStateOf(const QString& printer) const {
        return probe_ ? probe_(printer) : QueueState::Ready;
    }

    const QList<Station>& stations() const { return stations_; }
    // Runs after any change the operator would see.
    void setListener(Listener listener) { listener_ = std::move(listener); }
    // Receives the description of each printer whose state changed (for a log without a window).
    void setChangeLog(ChangeLog log) { changeLog_ = std::move(log); }
    // The server's log, window or not: tickets starting and ceasing to wait, and (without a change log) the
    // scheduler's words about a printer when they change.
    void setLog(ChangeLog log) { log_ = std::move(log); }
    void setQueueProbe(QueueProbe probe) {
        probe_ = probe;
        statusProbe_ = [probe](const QString& printer) {
            return QueueStatus{probe(printer), {}, {}, {}};
        };
    }
    // Asked for a queue's state and its printer's reasons (tests put their own in place).
    using StatusProbe = std::function<QueueStatus(const QString& printer)>;
    void setStatusProbe(StatusProbe probe) { statusProbe_ = std::move(probe); }

    static QString queueStateText(QueueState state);
    // The scheduler's printer-state-reasons in words ("offline", "out of paper", "cover open"...); reasons
    // that tell nothing to a cook are left out, another error is told with the scheduler's message.
    static QStringList reasonTexts(const QStringList& reasons, const QString& message);
    // The log line of a ticket that a paused queue took: it prints once the queue is resumed.
    static QString pausedQueueLine(const QString& printer);

private:
    Station& stationOf(const QString& printer);
    void changed(const Station& before, const Station& after);

    QList<Station> stations_;
    // The times of the last tickets each printer took, newest last, so that a cancelled one can give way
    // to the one before; a few are enough.
    QHash<QString, QList<QDateTime>> taken_;
    static constexpr qsizetype TakenKept = 16;
    QueueProbe probe_;
    StatusProbe statusProbe_;
    Listener listener_;
    ChangeLog changeLog_;
    ChangeLog log_;
};
