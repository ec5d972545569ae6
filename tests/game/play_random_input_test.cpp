// A careless player on both board sizes: whatever it does, the board is whole whenever the game takes
// input again, and the game keeps taking input. (The long soaks run with the reliability tests.)
#include <gtest/gtest.h>

#include "game/tools/game_driver.h"
#include "game/tools/random_input_player.h"
#include "scenario.h"

using namespace game;
using scenario::Scenario;

namespace {

class RandomInput : public Scenario, public ::testing::WithParamInterface<int> {};

TEST_P(RandomInput, LeavesTheBoardWholeWheneverInputOpens) {
    ASSERT_NO_FATAL_FAILURE(StartOnSize(GetParam()));
    GameDriver driver(*host);
    RandomInputPlayer player(driver, 77 + static_cast<unsigned>(GetParam()));
    const RandomInputPlayer::Report report = player.Run(6000);
    EXPECT_GE(report.frames, 6000);
    EXPECT_GT(report.gestures + report.flicks, 50);
    EXPECT_GT(report.boardChecks, 10) << "the game stopped taking input";
    EXPECT_EQ(report.faultCount, 0) << (report.faults.empty() ? "" : report.faults.front());
    driver.Settle();
    EXPECT_TRUE(driver.Probe().InputAccepted() || driver.Probe().ResultScreenOpen());
}

INSTANTIATE_TEST_SUITE_P(Sizes, RandomInput, ::testing::Values(3, 4),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Size" + std::to_string(info.param);
                         });

}  // namespace
