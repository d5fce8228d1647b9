#include "Clock.h"

#include <chrono>

Clock::Source& Clock::source() {
    static Source current;
    return current;
}

QDateTime Clock::now() {
    const Source& current = source();
    return current ? current() : QDateTime::currentDateTime();
}

void Clock::set(Source source) {
    Clock::source() = std::move(source);
}

Clock::Override::Override(Source source) : previous_(Clock::source()) {
    Clock::source() = std::move(source);
}

Clock::Override::~Override() {
    Clock::source() = std::move(previous_);
}

Clock::SteadySource& Clock::steadySource() {
    static SteadySource current;
    return current;
}

qint64 Clock::steadyMs() {
    const SteadySource& current = steadySource();
    if (current) {
        return current();
    }
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

Clock::SteadyOverride::SteadyOverride(SteadySource source) : previous_(Clock::steadySource()) {
    Clock::steadySource() = std::move(source);
}

Clock::SteadyOverride::~SteadyOverride() {
    Clock::steadySource() = std::move(previous_);
}
