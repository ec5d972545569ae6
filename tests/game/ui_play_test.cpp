// The screens in the running game: the board-size switch, and a whole first-time player run through
// the tutorial into the first normal level, with pictures of the tutorial, the HUD mid-combo, a win
// screen and a lose screen (set MERGELINE_PICTURES to a folder to keep them).
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_input.h"
#include "game/core/message.h"
#include "game/tutorial/tutorial_manager.h"
#include "game/ui/gui_manager.h"
#include "game/ui/gui_screen.h"
#include "scenario.h"

using namespace game;
using scenario::Grid;

namespace {

class ScreensInPlayTest : public scenario::Scenario {
protected:
    // `touchEnabled` is static, so it outlives the fixture. Turning it back on keeps a test that
    // ends while touches are locked from blocking the taps of the next one.
    void TearDown() override {
        engine::UIInput::touchEnabled = true;
        Scenario::TearDown();
    }

    bool WaitForScreen(GUIScreenType type, double seconds = 10) {
        return RunUntil([&] { return Open(type) != nullptr; }, seconds);
    }
    int Columns() { return CurrentBoard().ColumnCount(); }
};

TEST_F(ScreensInPlayTest, WithoutTheUnlockNeitherSizeButtonShows) {
    PastTutorial();
    Start();
    EXPECT_FALSE(Shown(Hud(), "Button4x4"));
    EXPECT_FALSE(Shown(Hud(), "Button3x3"));
}

TEST_F(ScreensInPlayTest, OnA3x3BoardTheSwitchOffersTheBigBoardAndStartsItFreshOnYes) {
    PastTutorial();
    // The unlock flag is what separates this test from the one above: with it set, exactly one of
    // the two buttons shows, the one for the size not being played.
    record.level4x4Unlocked = true;
    // Lower than the 250 points given below, so that abandoning the board has to raise the best
    // score from 100 to 250.
    record.BestScore = 100;
    // The placeholder stands twice and a line break lies between, so the expected question proves
    // that both places are filled in and the break is kept.
    Config().LevelSizeConfirmText = "Play <SIZE>?\nA <SIZE> board starts fresh.";
    Start();
    ASSERT_EQ(Columns(), 3);
    EXPECT_TRUE(Shown(Hud(), "Button4x4"));
    EXPECT_FALSE(Shown(Hud(), "Button3x3"));
    Gameplay().CurrentScore = 250;
    const int level = Game().Progress.Level;
    // Kept to compare by address: a fresh 3x3 board would pass a check of its size alone.
    Board* board = &CurrentBoard();

    ASSERT_TRUE(Tap(Hud(), "Button4x4"));
    EXPECT_TRUE(Shown(Hud(), "ConfirmPanel"));
    EXPECT_EQ(TextOf(Hud(), "ConfirmQuestionText"), "Play 4x4?\nA 4x4 board starts fresh.");
    ASSERT_TRUE(Tap(Hud(), "ButtonNo"));
    EXPECT_FALSE(Shown(Hud(), "ConfirmPanel"));
    // Gives a board change started by the No tap time to appear before the checks that nothing
    // moved.
    Frames(2);
    EXPECT_EQ(&CurrentBoard(), board) << "cancelling leaves the board";
    EXPECT_EQ(Gameplay().CurrentScore, 250);
    EXPECT_EQ(Levels().currentBoardSize, (Vector2Int{3, 3}));

    ASSERT_TRUE(Tap(Hud(), "Button4x4"));
    ASSERT_TRUE(Tap(Hud(), "ButtonYes"));
    // Checked before Settle: the 250 points must be recorded at the tap, because the new board
    // sets the current score to 0.
    EXPECT_EQ(Game().Progress.BestScore, 250) << "the abandoned score counts as a best";
    EXPECT_FALSE(Shown(Hud(), "ConfirmPanel"));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Columns(), 4);
    EXPECT_EQ(Gameplay().CurrentScore, 0);
    EXPECT_EQ(TextOf(Hud(), "CurrentScoreText"), "0");
    EXPECT_EQ(Game().Progress.Level, level + 1) << "a fresh level";
    EXPECT_TRUE(Shown(Hud(), "Button3x3"));
    EXPECT_FALSE(Shown(Hud(), "Button4x4"));
}

TEST_F(ScreensInPlayTest, TheUnlockPresentsTheBigBoardButtonFromTheMiddle) {
    PastTutorial();
    Start();
    auto* rect = Part(Hud(), "Button4x4")->GetComponent<engine::RectTransform>();
    // The resting place has to be read before the broadcast, since the message moves the button
    // away from it at once.
    const engine::Vec2 corner = rect->anchoredPosition;
    // The flag is set before the message goes out, as the message carries no value of its own.
    Game().Progress.level4x4Unlocked = true;
    engine::Bus().Broadcast(Message::On4x4Unlocked);
    EXPECT_TRUE(Shown(Hud(), "Button4x4"));
    EXPECT_FLOAT_EQ(rect->GetTransform().localScale.x, 1.75f);
    EXPECT_NE(rect->anchoredPosition, corner);
    Seconds(0.5);
    EXPECT_FLOAT_EQ(rect->GetTransform().localScale.x, 1.75f) << "it waits in the middle first";
    // Now 0.95 s after the message. The button still had its full 1.75 scale at 0.5 s, so the
    // whole trip to the corner fits in the last 0.45 s.
    Seconds(0.45);
    EXPECT_FLOAT_EQ(rect->GetTransform().localScale.x, 1);
    EXPECT_LT((rect->anchoredPosition - corner).Length(), 1e-3f);
}

TEST_F(ScreensInPlayTest, AFirstTimePlayerGoesThroughTheTutorialIntoTheFirstLevel) {
    Start();  // no record: a first launch
    ASSERT_EQ(Game().Progress.Level, 0);
    GUIScreen* tutorial = Open(GUIScreenType::Tutorial);
    ASSERT_NE(tutorial, nullptr);
    auto* hand = scene.Find("Game")->FindInDescendants("Hand");
    ASSERT_NE(hand, nullptr);
    Seconds(0.6);
    EXPECT_TRUE(hand->ActiveSelf());
    EXPECT_EQ(TextOf(tutorial, "TutorialText"), "Drag the 8 down its column");
    // The tutorial has no extra moves to count, and its score is never a best score.
    EXPECT_FALSE(Shown(Hud(), "ExtraMovesHolder"));
    EXPECT_FALSE(Shown(Hud(), "BestScoreText"));
    EXPECT_FALSE(Shown(Hud(), "BestLabel"));
    Screenshot("tutorial");

    // Level 0: the demonstrated drag, down column 1. Once it is made the hand stays away while the
    // board settles: it shows a move to make, and there is none to make now.
    engine::SceneObject* handPicture = hand->FindChild("Picture");
    ASSERT_NE(handPicture, nullptr);
    EXPECT_TRUE(handPicture->ActiveInHierarchy());
    Drag(1, 4, 1, 0);
    for (int frame = 0; frame < 30; ++frame) {
        Frames(1);
        ASSERT_FALSE(handPicture->ActiveInHierarchy()) << "frame " << frame << " after the move";
    }
    ASSERT_TRUE(WaitForScreen(GUIScreenType::GameoverWin));
    EXPECT_EQ(Game().Progress.Level, 1);
    Seconds(0.5);
    Screenshot("win");
    ASSERT_TRUE(Tap(Open(GUIScreenType::GameoverWin), "NextLevelButton"));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Open(GUIScreenType::Tutorial), tutorial) << "the tutorial's words stay for its second level";
    Seconds(0.5);
    EXPECT_EQ(TextOf(tutorial, "TutorialText"), "Now drag the 4 along its row");
    EXPECT_TRUE(handPicture->ActiveInHierarchy()) << "the next step's hand";

    // Level 1: the demonstrated drag, along row 0.
    Drag(3, 0, 0, 0);
    ASSERT_TRUE(WaitForScreen(GUIScreenType::GameoverWin));
    EXPECT_EQ(Game().Progress.Level, 2);
    ASSERT_TRUE(Tap(Open(GUIScreenType::GameoverWin), "NextLevelButton"));
    ASSERT_TRUE(Settle());

    // The first normal level.
    EXPECT_EQ(Game().Progress.Level, 3);
    EXPECT_TRUE(Game().Progress.tutorialDone);
    EXPECT_EQ(Columns(), 3);
    EXPECT_EQ(CurrentBoard().RowCount(0), 3);
    Frames(20);
    EXPECT_EQ(Open(GUIScreenType::Tutorial), nullptr) << "the tutorial's words have gone";
    EXPECT_FALSE(hand->ActiveSelf());
    EXPECT_EQ(TextOf(Hud(), "CurrentScoreText"), "0");
    EXPECT_EQ(TextOf(Hud(), "Count"), std::to_string(Config().ExtraMovesOnStart));
    EXPECT_TRUE(Shown(Hud(), "ExtraMovesHolder"));
    EXPECT_TRUE(Shown(Hud(), "BestScoreText"));
    EXPECT_EQ(TextOf(Hud(), "BestScoreText"), "0");
    EXPECT_TRUE(Shown(Hud(), "ExtraMoveTip")) << "the first level says what an extra move is";

    // One move, two rows of three: the HUD counts a combo.
    LayOut(Grid{{2, 16, 4}, {4, 32, 16}, {4, 64, 16}});
    ASSERT_TRUE(Settle());
    events.clear();
    Drag(0, 2, 0, 0);
    ASSERT_TRUE(RunUntil([&] { return Count(std::string(Message::OnMergeFeedback.name)) >= 2; }, 3));
    Seconds(0.3);
    EXPECT_TRUE(Shown(Hud(), "ComboText"));
    EXPECT_EQ(TextOf(Hud(), "ComboText"), "Combo 2X");
    EXPECT_GT(Gameplay().CurrentScore, 0);
    Screenshot("hud_combo");

    // Out of moves: the lose screen shows the score and waits for Next.
    ASSERT_TRUE(Settle());
    LayOut(scenario::kQuiet3);
    ASSERT_TRUE(Settle());
    Gameplay().extraMoves = 0;
    const int score = Gameplay().CurrentScore;
    Drag(0, 1, 1, 1);
    ASSERT_TRUE(WaitForScreen(Game().themes.GetLoseScreen()));
    GUIScreen* lose = Open(Game().themes.GetLoseScreen());
    EXPECT_EQ(TextOf(lose, "ScoreText"), std::to_string(score));
    Seconds(0.5);
    Screenshot("lose");
    ASSERT_TRUE(Tap(lose, "NextLevelButton"));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Game().Progress.Level, 4);
    EXPECT_EQ(TextOf(Hud(), "CurrentScoreText"), "0");
}

}  // namespace
