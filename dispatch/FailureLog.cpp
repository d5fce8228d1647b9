#include "FailureLog.h"

#include "Clock.h"

FailureLog::FailureLog(Sink sink, qint64 repeatSeconds)
    : sink_(std::move(sink)), repeatMs_(repeatSeconds * 1000) {}

void FailureLog::failed(const QString& unit, const QString& line) {
    const qint64 now = Clock::steadyMs();
    auto it = failures_.find(unit);
    if (it == failures_.end() || it->line != line) {
        failures_.insert(unit, Failure{line, 1, now});
        sink_(line);
        return;
    }
    ++it->attempts;
    if (now - it->lastLoggedMs >= repeatMs_) {
        it->lastLoggedMs = now;
        sink_(line + QStringLiteral(" (%1 attempts)").arg(it->attempts));
    }
}

bool FailureLog::quiet(const QString& unit) const {
    const auto it = failures_.constFind(unit);
    return it != failures_.constEnd() && Clock::steadyMs() - it->lastLoggedMs < repeatMs_;
}

void FailureLog::retainOnly(const QSet<QString>& units) {
    for (auto it = failures_.begin(); it != failures_.end();) {
        it = units.contains(it.key()) ? std::next(it) : failures_.erase(it);
    }
}
