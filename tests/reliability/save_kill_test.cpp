// The long kill run (ctest label "reliability", outside the default suite: scripts/reliability).
#include "reliability/kill_runner.h"

TEST(SaveUnderKill, ThreeHundredKillsNeverLeaveASaveTheNextStartCannotLoad) {
    reliability_test::KillRunsAndReport(300, 20261225);
}

TEST(SaveUnderKill, AHundredKilledStartsFromSavesItCannotTakeWholeNeverLoseTheirBytes) {
    reliability_test::KillHostileStartsAndReport(25, 20270103);
}
