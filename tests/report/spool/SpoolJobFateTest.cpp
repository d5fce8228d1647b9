// Who cancelled a job, as the scheduler's words and times tell it: a person's cancel leaves the ticket
// cancelled; the scheduler's and the printer's do not.
#include "SpoolJobFate.h"

#include <gtest/gtest.h>

namespace {

TEST(SpoolJobFates, WhoCancelledAJob) {
    using C = SpoolJobFate::Canceller;
    const struct {
        const char* name;
        QStringList reasons;
        int cancelAfter;
        qint64 processed;
        C expected;
    } cases[] = {
        {"a person, before it printed", {"processing-to-stop-point"}, 10800, -1, C::Person},
        {"a person, while it printed", {"job-canceled-by-user"}, 10800, 2, C::Person},
        {"an operator", {"job-canceled-by-operator"}, 0, 5, C::Person},
        // Observed: the scheduler says "job-canceled-by-user" of a stuck job it cancelled itself.
        {"the scheduler, stuck past the limit", {"job-canceled-by-user"}, 3, 3, C::Scheduler},
        {"the scheduler, by its words", {"aborted-by-system"}, 0, -1, C::Scheduler},
        {"the printer", {"job-canceled-at-device"}, 10800, 1, C::Device},
        {"no limit and no words", {}, 0, 100000, C::Person},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SpoolJobFate::cancellerOf(c.reasons, c.cancelAfter, c.processed), c.expected);
    }
}

} // namespace
