// How long a printer's oldest ticket has waited, as the printers' strip and the log say it: seconds under a
// minute (a ticket counts as waiting after 30 s, so "0 min" told nothing), whole minutes after, and none
// for a ticket stamped ahead of a clock that was set back.
#include "Clock.h"
#include "StationStates.h"

#include <gtest/gtest.h>

namespace {

TEST(StationWaitingText, SecondsUnderAMinuteThenWholeMinutes) {
    const QDateTime now(QDate(2026, 12, 13), QTime(12, 0));
    const Clock::Override clock([&now] { return now; });
    struct Case {
        qint64 waitedSeconds;
        const char* text;
    };
    const Case cases[] = {
        {31, " - 2 waiting, oldest 31 s"},
        {59, " - 2 waiting, oldest 59 s"},
        {60, " - 2 waiting, oldest 1 min"},
        {150, " - 2 waiting, oldest 2 min"},
        {-3600, " - 2 waiting, oldest 0 s"}, // stamped an hour ahead: the clock was set back
    };
    for (const Case& c : cases) {
        StationStates::Station station;
        station.printer = QStringLiteral("Grill");
        station.waiting = 2;
        station.oldestWaiting = now.addSecs(-c.waitedSeconds);
        EXPECT_EQ(station.waitingText().toStdString(), c.text) << c.waitedSeconds;
    }
}

} // namespace
