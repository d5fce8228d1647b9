#pragma once

#include <QDateTime>
#include <functional>

// The one clock of the program: the log's time stamps, the archive's days, the times tickets were printed
// and failed, how long tickets have waited, and the report engine's date and time variables all read it.
// A test or a tool that needs a fixed time sets it once, here, for all of them.
class Clock {
public:
    using Source = std::function<QDateTime()>;

    // The time now, in local time.
    static QDateTime now();
    // Puts `source` in place of the system's clock; an empty source puts the system's clock back.
    static void set(Source source);

    // Milliseconds on a clock that only goes forward, whatever is done to the wall clock (a clock set back
    // an hour, a machine that boots a year ahead): what pauses and throttles measure. Its zero means
    // nothing; only differences do.
    static qint64 steadyMs();
    using SteadySource = std::function<qint64()>;
    // Puts `source` in place of the steady clock for the lifetime of the object (tests step it).
    class SteadyOverride {
    public:
        explicit SteadyOverride(SteadySource source);
        ~SteadyOverride();
        SteadyOverride(const SteadyOverride&) = delete;
        SteadyOverride& operator=(const SteadyOverride&) = delete;

    private:
        SteadySource previous_;
    };

    // Sets a source for the lifetime of the object, then puts the one before back.
    class Override {
    public:
        explicit Override(Source source);
        ~Override();
        Override(const Override&) = delete;
        Override& operator=(const Override&) = delete;

    private:
        Source previous_;
    };

private:
    static Source& source();
    static SteadySource& steadySource();
};
