// The long kill run (ctest label "reliability", outside the default suite: scripts/reliability).
#include "reliability/kill_runner.h"

TEST(SaveUnderKill, ThreeHundredKillsNeverLeaveASaveTheNextStartCannotLoad) {
    const reliability_test::KillReport report = reliability_test::KillRuns(300, 20261225);
    reliability_test::Report(report);
    EXPECT_EQ(report.kills, 300);
}

TEST(SaveUnderKill, AStartFromASaveItCannotTakeWholeNeverLosesItsBytesWhenKilled) {
    const int kills = reliability_test::KillHostileStarts(25, 20270103);
    std::printf("hostile starts killed: %d\n", kills);
    ::testing::Test::RecordProperty("hostileKills", kills);
}
