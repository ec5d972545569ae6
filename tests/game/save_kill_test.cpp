// A short kill run in the default suite; the long one runs under the "reliability" label.
#include "reliability/kill_runner.h"

TEST(SaveUnderKill, TwentyKillsNeverLeaveASaveTheNextStartCannotLoad) {
    reliability_test::KillRunsAndReport(20, 7);
}

TEST(SaveUnderKill, EightKilledStartsFromSavesItCannotTakeWholeNeverLoseTheirBytes) {
    reliability_test::KillHostileStartsAndReport(2, 11);
}
