// What the printers' strip and the log say of a printer's tickets: how long the oldest has waited (seconds
// under a minute, since a ticket counts as waiting after 30 s and "0 min" told nothing; whole minutes after;
// none for a ticket stamped ahead of a clock that was set back), and which was the last.
#include "StationStates.h"

#include "Clock.h"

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
        {31, " - 2 waiting, oldest 31 s"},   {59, " - 2 waiting, oldest 59 s"},
        {60, " - 2 waiting, oldest 1 min"},  {150, " - 2 waiting, oldest 2 min"},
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

// A cancelled ticket is not the printer's last ticket: the strip gives the one it took before, or none.
TEST(StationLastTicket, ACancelledTicketGivesWayToTheOneBefore) {
    StationStates stations;
    stations.setQueueProbe([](const QString&) { return QueueState::Ready; });
    const QDateTime first(QDate(2026, 12, 13), QTime(19, 7, 5));
    const QDateTime second = first.addSecs(60);
    stations.ticketPrinted(QStringLiteral("Grill"), first, QueueState::Ready);
    stations.ticketPrinted(QStringLiteral("Grill"), second, QueueState::Ready);
    stations.ticketCancelled(QStringLiteral("Grill"), second);
    EXPECT_EQ(stations.stations().value(0).describe().toStdString(), "Grill: ready, last ticket 19:07:05");
    stations.ticketCancelled(QStringLiteral("Grill"), first);
    EXPECT_EQ(stations.stations().value(0).describe().toStdString(), "Grill: ready");
}

} // namespace
