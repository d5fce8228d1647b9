#include "CycleInputGate.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Input a cycle held reaches its widgets once the cycle has ended: a button clicked again and again
// meanwhile acts once (three Reprint clicks are one reprint), typing keeps every key, and input to a
// receiver that passes is never held.
TEST(CycleInputGateTest, HeldClicksOnAButtonActOnceAndTypingKeepsEveryKey) {
    bool inCycle = true;
    QWidget window;
    auto* reprint = new QPushButton(QStringLiteral("Reprint"), &window);
    auto* stop = new QPushButton(QStringLiteral("Stop"), &window);
    auto* day = new QLineEdit(&window);
    window.show();
    CycleInputGate gate([&inCycle] { return inCycle; },
                        [stop](QObject* receiver) { return receiver == stop; });
    int reprints = 0;
    int stops = 0;
    QObject::connect(reprint, &QPushButton::clicked, [&reprints] { ++reprints; });
    QObject::connect(stop, &QPushButton::clicked, [&stops] { ++stops; });

    QTest::mouseClick(reprint, Qt::LeftButton);
    QTest::mouseDClick(reprint, Qt::LeftButton);
    QTest::mouseClick(reprint, Qt::LeftButton);
    QTest::keyClicks(day, QStringLiteral("11"));
    QTest::mouseClick(stop, Qt::LeftButton);
    EXPECT_EQ(reprints, 0);
    EXPECT_TRUE(day->text().isEmpty());
    EXPECT_EQ(stops, 1);

    inCycle = false;
    gate.release();
    QApplication::processEvents();
    EXPECT_EQ(reprints, 1);
    EXPECT_EQ(day->text(), QStringLiteral("11"));
    EXPECT_FALSE(gate.holding());

    QTest::mouseClick(reprint, Qt::LeftButton);
    QTest::mouseClick(reprint, Qt::LeftButton);
    EXPECT_EQ(reprints, 3) << "outside a cycle every click counts";
}

} // namespace
