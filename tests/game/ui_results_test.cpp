// The screens between levels: "Next" on the win and lose screens leads into the next level, the lose
// screens show the score (and say when it is the best), the win screen's stars fly to the level and its
// bonus, and a long chain's stars fly to the score.
#include <gtest/gtest.h>

#include <string>

#include "engine/world/camera.h"
#include "game/core/message.h"
#include "game/ui/chain_stars.h"
#include "game/ui/vex_gui_collection.h"
#include "game/ui/win_screen.h"
#include "ui_fixture.h"

using namespace game;

namespace {

// Opens result screens through the GUI manager over a running HUD, with no level actually ended,
// and checks what Next starts, what the cards say and how many stars are in the air. Stars are
// counted as children of the collection's holder panel, so the timed tests step to moments before,
// during and after a flight. Open waits a fixed 0.35 s for the card to open; the test of the win
// screen's stars goes round it to see the time before they leave.
class ResultScreenTest : public ui_test::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        BuildManagers();
        Frames(3);
    }
    GUIScreen* Open(GUIScreenType type) {
        GUIScreen* screen = gui->GetGUIScreen(type, true, true);
        Seconds(0.35);
        return screen;
    }
    bool Listed(GUIScreenType type) const {
        // The list holds handles, so each is checked for null before its type is read.
        for (const auto& s : gui->AllOpenedUIScreens)
            if (s.Get() && s->screenType == type) return true;
        return false;
    }
    int Flying() {
        auto* collection = scene.FindObjectOfType<Vex_GUICollection>();
        // The -1 keeps a check for 0 stars from passing when there is no collection for them to
        // fly in.
        return collection ? static_cast<int>(collection->HolderPanel->Object().ChildCount()) : -1;
    }
};

TEST_F(ResultScreenTest, NextOnTheWinScreenStartsTheLevelAndClosesTheScreen) {
    GUIScreen* win = Open(GUIScreenType::GameoverWin);
    ASSERT_NE(win, nullptr);
    // Opening the card does not end the level, so the change to PreGameplay below has to come from
    // the tap.
    ASSERT_EQ(gm->GameState(), GameState::Gameplay);
    EXPECT_TRUE(Click(win, "NextLevelButton"));
    EXPECT_EQ(gm->GameState(), GameState::PreGameplay) << "the level-start sequence has begun";
    EXPECT_TRUE(win->IsClosing());
    EXPECT_FALSE(Listed(GUIScreenType::GameoverWin));
}

TEST_F(ResultScreenTest, EveryLoseScreenShowsTheScoreAndWaitsForNext) {
    for (GUIScreenType type : {GUIScreenType::GameoverLoseWhite, GUIScreenType::GameoverLoseBlack,
                               GUIScreenType::GameoverLoseBlackTutorial}) {
        SCOPED_TRACE(ToString(type));
        Seconds(0.3);
        // Set after the wait and on each pass, because Next on the pass before has begun a new
        // level.
        gameplay->CurrentScore = 1234;
        GUIScreen* lose = Open(type);
        ASSERT_NE(lose, nullptr);
        EXPECT_EQ(Part<engine::Text>(lose, "ScoreText")->text, "1234");
        Seconds(3);
        EXPECT_FALSE(lose->IsClosing()) << "the player taps Next; nothing moves on by itself";
        EXPECT_EQ(gm->GameState(), GameState::Gameplay);
        EXPECT_TRUE(Click(lose, "NextLevelButton"));
        EXPECT_EQ(gm->GameState(), GameState::PreGameplay);
        EXPECT_TRUE(lose->IsClosing());
        EXPECT_FALSE(Listed(type));
        Frames(2);
    }
}

TEST_F(ResultScreenTest, TheWinCardsStarsLeaveFromItsBigStarNotOverTheTitle) {
    GUIScreen* win = Open(GUIScreenType::GameoverWin);
    ASSERT_NE(win, nullptr);
    const auto* screen = win->Object().GetComponent<WinScreen>();
    ASSERT_NE(screen->StarsFromRT.Get(), nullptr);
    const engine::Rect from = screen->StarsFromRT->ScreenRect();
    const engine::Rect title = Part<engine::RectTransform>(win, "Title")->ScreenRect();
    // Screen y grows upward: the big star's lower edge must reach the title's upper edge, with
    // half a pixel allowed.
    EXPECT_GE(from.y, title.y + title.height - 0.5f) << "the stars gather above the title";
    // No hole between the card's words and Next: at most the bonus line's height.
    const engine::Rect message = Part<engine::RectTransform>(win, "Message")->ScreenRect();
    const engine::Rect next = Part<engine::RectTransform>(win, "NextLevelButton")->ScreenRect();
    const engine::Rect bonus = Part<engine::RectTransform>(win, "NodeText")->ScreenRect();
    // The gap runs from the message's lower edge down to the button's upper edge. Half the
    // message's height is allowed on top of the bonus line.
    EXPECT_LE(message.y - (next.y + next.height), bonus.height + 0.5f * message.height);
}

TEST_F(ResultScreenTest, TheLoseScreenSaysWhenItsScoreIsTheBest) {
    struct Case {
        const char* name;
        bool tutorialDone;
        int best, score;
        bool newBest;
    };
    // A score equal to the best still counts, since the best may have been raised to it before the
    // card opens. That alone would let 0 against 0 through, so a score of nothing has its own
    // case.
    const Case cases[] = {
        {"above the best", true, 900, 1234, true},
        {"the best already raised to it", true, 1234, 1234, true},
        {"below the best", true, 5000, 1234, false},
        {"nothing scored", true, 0, 0, false},
        {"a tutorial level never counts", false, 0, 1234, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Record().tutorialDone = c.tutorialDone;
        Record().BestScore = c.best;
        gameplay->CurrentScore = c.score;
        GUIScreen* lose = Open(GUIScreenType::GameoverLoseWhite);
        ASSERT_NE(lose, nullptr);
        EXPECT_EQ(Part(lose, "NewBest")->ActiveInHierarchy(), c.newBest);
        // The card is removed and given time to go, so the next case opens one that reads its own
        // values.
        gui->RemoveGUIScreen(GUIScreenType::GameoverLoseWhite);
        Seconds(0.5);
    }
}

TEST_F(ResultScreenTest, TheWinScreenSendsItsStarsToTheLevelOnTheHud) {
    // Open is not used, since its 0.35 s would run past the first check. The checks fall 0.2, 0.45
    // and 1.65 s after the screen is asked for.
    GUIScreen* win = gui->GetGUIScreen(GUIScreenType::GameoverWin, true, true);
    Seconds(0.2);
    EXPECT_EQ(Flying(), 0) << "the stars leave once the screen is open";
    Seconds(0.25);
    EXPECT_EQ(Flying(), win->Object().GetComponent<WinScreen>()->StarCount);
    Seconds(1.2);
    EXPECT_EQ(Flying(), 0) << "every star has landed and gone";
    EXPECT_EQ(scene.FindObjectOfType<Vex_GUICollection>()->AnimsInProgress, 0);
}

TEST_F(ResultScreenTest, ABonusOnlyForTheTwoBigPieces) {
    GUIScreen* win = Open(GUIScreenType::GameoverWin);
    auto* screen = win->Object().GetComponent<WinScreen>();
    ui_test::EventCounter<int> bonus(Message::OnAddPlayerExp);
    const int score = gameplay->CurrentScore;
    screen->AddBonusExperience(NodeType::Node_1024);
    EXPECT_EQ(bonus.count, 0);
    EXPECT_EQ(Part<engine::Text>(win, "NodeText")->text, "");
    screen->AddBonusExperience(NodeType::Node_4096);
    EXPECT_EQ(bonus.count, 1);
    EXPECT_EQ(Part<engine::Text>(win, "NodeText")->text, "4096");
    EXPECT_EQ(gameplay->CurrentScore - score, 20000) << "the HUD scores 10000 twice";
}

TEST_F(ResultScreenTest, StarsFlyToTheScoreWhenAChainOfThreeEnds) {
    // The camera stands 10 units back from the merge position, which is given by hand because no
    // board makes a merge here.
    scene.CreateObject("Camera").AddComponent<engine::Camera>().GetTransform().localPosition = {0, 0, -10};
    auto* stars = Hud()->Object().GetComponent<ChainStars>();
    stars->hasLastMerge = true;
    stars->lastMergePosition = {0, 0, 0};
    Record().tutorialDone = true;
    for (int merges : {2, 3}) {
        SCOPED_TRACE(merges);
        for (int i = 0; i < merges; ++i) {
            // The counter is 0 at the first merge, so a chain of three ends with it at 2.
            gameplay->globalCombo = i;
            engine::Bus().Broadcast(Message::OnMergeFeedback, 10);
        }
        engine::Bus().Broadcast(Message::OnGlobalComboReset);
        Seconds(0.12);
        // From three merges up there is one star for each: a chain of 2 sends none, a chain of 3
        // sends 3.
        EXPECT_EQ(Flying(), merges >= 3 ? merges : 0);
        Seconds(1);
        EXPECT_EQ(Flying(), 0);
    }
}

}  // namespace
