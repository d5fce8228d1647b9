#include "QtVersionCheck.h"

#include <gtest/gtest.h>

namespace {

// The program starts only on the Qt release it was compiled against: its ticket shaping reads Qt's own
// internals, which may change in any release, patch releases included.
TEST(QtVersionCheck, OnlyTheReleaseBuiltForStarts) {
    struct Case {
        const char* why;
        const char* builtFor;
        const char* found;
        bool refused;
    };
    const Case cases[] = {
        {"the same release", "6.4.2", "6.4.2", false},
        {"a later patch release", "6.4.2", "6.4.3", true},
        {"an earlier patch release", "6.4.2", "6.4.1", true},
        {"another minor release", "6.4.2", "6.5.0", true},
        {"another major release", "6.4.2", "7.0.0", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const auto refusal =
            QtVersionCheck::refusal(QString::fromLatin1(c.builtFor), QString::fromLatin1(c.found));
        ASSERT_EQ(refusal.has_value(), c.refused);
        if (refusal) {
            // Both versions named, and what to do.
            EXPECT_TRUE(
                refusal->startsWith(QStringLiteral("This program was built for Qt %1 and found Qt %2.")
                                        .arg(QString::fromLatin1(c.builtFor), QString::fromLatin1(c.found))))
                << refusal->toStdString();
            EXPECT_TRUE(
                refusal->contains(QStringLiteral("install Qt %1").arg(QString::fromLatin1(c.builtFor))));
            EXPECT_TRUE(refusal->contains(
                QStringLiteral("build the program again against Qt %1").arg(QString::fromLatin1(c.found))));
        }
    }
    // The test program itself runs on the Qt it was built with.
    EXPECT_FALSE(QtVersionCheck::refusalForThisProcess().has_value());
}

} // namespace
