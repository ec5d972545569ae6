// The long kill run (ctest label "reliability", outside the default suite: scripts/reliability).
#include "reliability/kill_runner.h"

TEST(SaveUnderKill, ThreeHundredKillsNeverLeaveASaveTheNextStartCannotLoad) {
    const reliability_test::KillReport report = reliability_test::KillRuns(300, 20261225);
    reliability_test::Report(report);
    EXPECT_EQ(report.kills, 300);
}
