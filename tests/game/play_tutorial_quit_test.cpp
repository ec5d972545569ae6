// A tutorial level is won by its first counted merge, while the chain it starts is still being counted
// and before the win screen opens: a run that stops then keeps the win and the experience earned.
#include <gtest/gtest.h>

#include <vector>

#include "scenario.h"

using namespace game;

namespace {

class TutorialQuitTest : public scenario::Scenario {
protected:
    // The first tutorial level's move: the 8 at the top of column 1 down between the two 8s.
    void FirstTutorialMove() {
        Start();
        ASSERT_EQ(Game().Progress.Level, 0);
        Drag(1, 4, 1, 0);
    }
};

TEST_F(TutorialQuitTest, AQuitBeforeTheWinScreenKeepsTheWinAndTheChainsExperience) {
    FirstTutorialMove();
    Seconds(0.35);
    ASSERT_EQ(Game().GameState(), GameState::GameOverWin);
    ASSERT_EQ(Open(GUIScreenType::GameoverWin), nullptr) << "the win screen is still to come";
    const int chain = Gameplay().globalCombo + 1;
    ASSERT_GE(chain, 1) << "the chain is being counted";
    Quit();
    const PlayerProgress saved = SavedRecord();
    EXPECT_EQ(saved.Level, 1) << "the next tutorial level";
    EXPECT_EQ(saved.CurrentExp, Config().GetComboExp(chain)) << "the chain's experience so far";

    Relaunch();
    EXPECT_EQ(Game().Progress.Level, 1);
    EXPECT_EQ(Game().Progress.CurrentExp, Config().GetComboExp(chain));
}

TEST_F(TutorialQuitTest, APauseTheRunComesBackFromCountsTheChainOnce) {
    FirstTutorialMove();
    Seconds(0.35);
    ASSERT_EQ(Game().GameState(), GameState::GameOverWin);
    Pause(true);
    Pause(false);
    ASSERT_TRUE(RunUntil(
        [this] { return Open(GUIScreenType::GameoverWin) != nullptr && Count("OnMergeFeedbackFinal") > 0; },
        5));
    const std::vector<nlohmann::json> finals = Firsts("OnMergeFeedbackFinal");
    ASSERT_EQ(finals.size(), 1u);
    const int experience = Config().GetComboExp(finals[0].get<int>());
    EXPECT_EQ(Game().Progress.CurrentExp, experience);
    Quit();
    EXPECT_EQ(SavedRecord().CurrentExp, experience) << "the experience of the whole chain, once";
}

}  // namespace
