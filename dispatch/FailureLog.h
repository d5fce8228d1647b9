#pragma once

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <functional>

// Logs the failures of orders and voids so that the log stays readable when one keeps failing every cycle:
// a failure is logged the first time, and while the same unit fails with the same line it is logged again
// at most once every five minutes (or the interval given), with the number of attempts so far. The
// interval is measured on the steady clock: a wall clock set back does not silence a failure.
class FailureLog {
public:
    using Sink = std::function<void(const QString&)>;

    static constexpr qint64 RepeatSeconds = 5 * 60;

    explicit FailureLog(Sink sink, qint64 repeatSeconds = RepeatSeconds);

    void failed(const QString& unit, const QString& line);
    void succeeded(const QString& unit) { failures_.remove(unit); }
    // True while `unit` keeps failing and its failure line is not due again: the lines its retry repeats
    // each cycle stay out of the log as its failure line does.
    bool quiet(const QString& unit) const;
    // Forgets every failure (Start: the operator's log begins anew, so each failing unit is told again).
    void clear() { failures_.clear(); }
    // Forgets every unit not in `units` (orders that left the queue by other hands).
    void retainOnly(const QSet<QString>& units);

private:
    struct Failure {
        QString line;
        int attempts = 0;
        qint64 lastLoggedMs = 0; // on the steady clock
    };

    Sink sink_;
    qint64 repeatMs_;
    QHash<QString, Failure> failures_;
};
