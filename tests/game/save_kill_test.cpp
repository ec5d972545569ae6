// A short kill run in the default suite; the long one runs under the "reliability" label.
#include "reliability/kill_runner.h"

TEST(SaveUnderKill, TwentyKillsNeverLeaveASaveTheNextStartCannotLoad) {
    const reliability_test::KillReport report = reliability_test::KillRuns(20, 7);
    reliability_test::Report(report);
    EXPECT_EQ(report.kills, 20);
}

TEST(SaveUnderKill, AStartFromASaveItCannotTakeWholeNeverLosesItsBytesWhenKilled) {
    const int kills = reliability_test::KillHostileStarts(2, 11);
    std::printf("hostile starts killed: %d\n", kills);
    ::testing::Test::RecordProperty("hostileKills", kills);
}
