#include "Clock.h"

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
