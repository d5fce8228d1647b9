#include "StationStates.h"

#include "Clock.h"

#include <algorithm>

namespace {
const QString TimeFormat = QStringLiteral("HH:mm:ss");
}

QString StationStates::pausedQueueLine(const QString& printer) {
    return QStringLiteral("Printer %1 is paused, the ticket waits in its queue").arg(printer);
}

QString StationStates::queueStateText(QueueState state) {
    switch (state) {
    case QueueState::Ready:
        return QStringLiteral("ready");
    case QueueState::Paused:
        return QStringLiteral("paused");
    case QueueState::NotAccepting:
        return QStringLiteral("not accepting");
    case QueueState::Missing:
        return QStringLiteral("missing");
    case QueueState::Unreachable:
        return QStringLiteral("unreachable");
    case QueueState::Silent:
        return QStringLiteral("scheduler not answering");
    }
    return {};
}

QStringList StationStates::reasonTexts(const QStringList& reasons, const QString& message) {
    QStringList texts;
    const auto add = [&texts](const QString& text) {
        if (!texts.contains(text)) {
            texts.append(text);
        }
    };
    for (const QString& reason : reasons) {
        // The scheduler adds -error, -warning or -report to the keyword by its gravity.
        QString keyword = reason;
        static const QStringList suffixes = {QStringLiteral("-error"), QStringLiteral("-warning"),
                                             QStringLiteral("-report")};
        QString gravity;
        for (const QString& suffix : suffixes) {
            if (keyword.endsWith(suffix)) {
                keyword.chop(suffix.size());
                gravity = suffix;
                break;
            }
        }
        if (keyword == QStringLiteral("paused")) {
            continue; // the queue's own state says it
        }
        if (keyword == QStringLiteral("offline") || keyword == QStringLiteral("shutdown") ||
            keyword == QStringLiteral("timed-out")) {
            add(QStringLiteral("offline"));
        } else if (keyword == QStringLiteral("media-empty") || keyword == QStringLiteral("media-needed")) {
            add(QStringLiteral("out of paper"));
        } else if (keyword == QStringLiteral("media-low")) {
            add(QStringLiteral("paper low"));
        } else if (keyword == QStringLiteral("cover-open") || keyword == QStringLiteral("door-open")) {
            add(QStringLiteral("cover open"));
        } else if (keyword == QStringLiteral("connecting-to-device")) {
            add(QStringLiteral("connecting to the printer"));
        } else if (gravity == QStringLiteral("-error")) {
            add(message.isEmpty() ? QStringLiteral("error: %1").arg(keyword)
                                  : QStringLiteral("error: %1").arg(message));
        }
    }
    return texts;
}

QString StationStates::Station::stateText() const {
    QStringList words = reasonTexts(reasons, message);
    const QString state = queueStateText(queue);
    if (queue != QueueState::Ready || words.isEmpty()) {
        words.removeAll(state);
        words.prepend(state);
    }
    return words.join(QStringLiteral(", "));
}

namespace {

// How long the oldest ticket has waited, as a cook reads it: "45 s" under a minute (a ticket counted as
// waiting has waited 30 s at least, never "0 min"), whole minutes after; a time ahead of the clock (a clock
// set back) counts as none.
QString waitedFor(const QDateTime& since) {
    const qint64 seconds = since.isValid() ? std::max<qint64>(0, since.secsTo(Clock::now())) : 0;
    return seconds < 60 ? QStringLiteral("%1 s").arg(seconds) : QStringLiteral("%1 min").arg(seconds / 60);
}

} // namespace

QString StationStates::Station::waitingText() const {
    if (waiting <= 0) {
        return {};
    }
    return QStringLiteral(" - %1 waiting, oldest %2").arg(waiting).arg(waitedFor(oldestWaiting));
}

QString StationStates::Station::describe() const {
    QString text = printer + (head.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(head)) +
                   QStringLiteral(": ") + stateText() + waitingText();
    if (failed) {
        return text +
               QStringLiteral(", last ticket failed at %1: %2").arg(failedAt.toString(TimeFormat), failure);
    }
    if (lastTicket.isValid()) {
        text += QStringLiteral(", last ticket %1").arg(lastTicket.toString(TimeFormat));
    }
    return text;
}

StationStates::StationStates()
    : probe_([](const QString& printer) { return PrintSpooler::current().queueState(printer); }),
      statusProbe_([](const QString& printer) { return PrintSpooler::current().queueStatus(printer); }) {}

void StationStates::clear() {
    stations_.clear();
    taken_.clear();
    if (listener_) {
        listener_();
    }
}

StationStates::Station& StationStates::stationOf(const QString& printer) {
    for (Station& s : stations_) {
        if (s.printer == printer) {
            return s;
        }
    }
    stations_.append(Station{printer, QueueState::Ready, {}, false, {}, {}, {}, {}, {}, 0, {}});
    return stations_.last();
}

void StationStates::changed(const Station& before, const Station& after) {
    if (changeLog_ && (before.queue != after.queue || before.failed != after.failed ||
                       (after.failed && before.failure != after.failure) || before.printer.isEmpty())) {
        changeLog_(after.describe());
    }
    if (listener_) {
        listener_();
    }
}

void StationStates::ticketPrinted(const QString& printer, const QDateTime& time, QueueState queue) {
    Station& s = stationOf(printer);
    const Station before = s.lastTicket.isValid() || s.failed ? s : Station{};
    s.queue = queue;
    s.lastTicket = time;
    QList<QDateTime>& taken = taken_[printer];
    taken.append(time);
    if (taken.size() > TakenKept) {
        taken.removeFirst();
    }
    s.failed = false;
    s.failure.clear();
    s.failedAt = {};
    changed(before, s);
}

void StationStates::ticketCancelled(const QString& printer, const QDateTime& time) {
    QList<QDateTime>& taken = taken_[printer];
    taken.removeOne(time);
    Station& s = stationOf(printer);
    if (s.lastTicket != time) {
        return;
    }
    const Station before = s;
    s.lastTicket = taken.isEmpty() ? QDateTime() : taken.last();
    changed(before, s);
}

void StationStates::ticketFailed(const QString& printer, const QDateTime& time, const QString& reason) {
    Station& s = stationOf(printer);
    const Station before = s.lastTicket.isValid() || s.failed ? s : Station{};
    s.queue = queueStateOf(printer);
    s.failed = true;
    s.failedAt = time;
    s.failure = reason;
    changed(before, s);
}

void StationStates::ticketsWaiting(const QString& printer, int count, const QDateTime& oldest) {
    Station& s = stationOf(printer);
    const int before = s.waiting;
    s.waiting = std::max(0, count);
    s.oldestWaiting = s.waiting > 0 ? oldest : QDateTime();
    if (log_ && (before == 0) != (s.waiting == 0)) {
        log_(s.waiting > 0
                 ? QStringLiteral("Printer %1: %2 ticket(s) waiting in its queue, oldest %3 (%4)")
                       .arg(printer)
                       .arg(s.waiting)
                       .arg(waitedFor(oldest))
                       .arg(s.stateText())
                 : QStringLiteral("Printer %1: no ticket waits in its queue any more").arg(printer));
    }
    if (before != s.waiting && listener_) {
        listener_();
    }
}

void StationStates::refresh() {
    bool any = false;
    for (Station& s : stations_) {
        const QueueStatus now = statusProbe_ ? statusProbe_(s.printer) : QueueStatus{};
        s.head = now.head;
        const QStringList words = reasonTexts(now.reasons, now.message);
        const bool wordsChanged = words != reasonTexts(s.reasons, s.message);
        if (now.state != s.queue || wordsChanged) {
            s.queue = now.state;
            s.reasons = now.reasons;
            s.message = now.message;
            if (changeLog_) {
                changeLog_(s.describe());
            } else if (log_ && wordsChanged) {
                log_(QStringLiteral("Printer state: ") + s.describe());
            }
            any = true;
        } else {
            s.reasons = now.reasons;
            s.message = now.message;
        }
    }
    if (any && listener_) {
        listener_();
    }
}
