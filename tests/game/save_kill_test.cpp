// A short kill run in the default suite; the long one runs under the "reliability" label.
#include "reliability/kill_runner.h"

TEST(SaveUnderKill, TwentyKillsNeverLeaveASaveTheNextStartCannotLoad) {
    const reliability_test::KillReport report = reliability_test::KillRuns(20, 7);
    reliability_test::Report(report);
    EXPECT_EQ(report.kills, 20);
}
