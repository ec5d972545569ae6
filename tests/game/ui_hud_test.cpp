// The in-game HUD: where the score and the experience grow, the combo text, the new-best banner, the
// level-up and the 4x4 unlock, the tutorial win, the theme switch, the extra moves with their warning
// and their first-level tip, and what the tutorial leaves out.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/storage/preferences.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_animator.h"
#include "game/config/gameplay_configuration.h"
#include "game/content/screens.h"
#include "game/core/game_context.h"
#include "game/core/message.h"
#include "game/gameplay/level_rules.h"
#include "game/ui/extra_moves.h"
#include "game/ui/gameplay_screen.h"
#include "game/ui/player_experience_panel.h"
#include "game/ui/player_score_panel.h"
#include "ui_fixture.h"

using namespace game;

namespace {

// Drives the HUD without a real board: helpers put counted merges, chain ends and bonuses to the
// level rules, and the tests then read texts, widths and visibility off named parts. The rules own
// the score and the experience and change them first; the HUD hears messages and redraws from
// those values. Parts are looked up again through Hud() on each call, so the helpers follow a HUD
// that a theme switch puts in. Time passes in Frames and Seconds, so a check right after a
// broadcast sees what happens at once.
class HudTest : public ui_test::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        BuildManagers();
        Frames(2);
        ASSERT_NE(Hud(), nullptr);
        // Tests start in a normal level with nothing scored; those about the tutorial clear this
        // flag themselves.
        Record().tutorialDone = true;
        gameplay->CurrentScore = 0;
    }

    // Reads the text even while the part is hidden. A missing part gives "(none)", so a wrong name
    // fails the comparison instead of crashing.
    std::string TextOf(const std::string& name) {
        auto* text = Part<engine::Text>(Hud(), name);
        return text ? text->text : "(none)";
    }
    // A part under an inactive parent counts as hidden. A missing part gives false too, so a false
    // result does not prove that the name exists.
    bool Shown(const std::string& name) {
        engine::SceneObject* o = Part(Hud(), name);
        return o && o->ActiveInHierarchy();
    }
    ExtraMoves& Moves() { return *Part<ExtraMoves>(Hud(), "ExtraMoves"); }
    engine::Color Badge() { return Part<engine::Image>(Hud(), "Badge")->color; }
    float Width(const std::string& name) { return Part<engine::RectTransform>(Hud(), name)->sizeDelta.x; }
    // A counted merge as the check cycle puts it to the rules: the last group of a search, absorbing
    // two pieces, placed so that it is worth `points` with the combo counter raised to `combo`.
    void Merge(int points, int combo) {
        // Counting raises the counter by one, so it starts one below: Merge(10, 0) begins at -1
        // and is the first merge of a chain.
        gameplay->globalCombo = combo - 1;
        // The list's length and the combo together make the points: Merge(10, 1) passes 9 entries
        // and the combo adds 1. points must exceed combo, or there is no last entry to set.
        std::vector<int> results(static_cast<size_t>(points - combo), 0);
        results.back() = 2;
        gameplay->CountMerges(results);
    }
    // The check cycle ends a chain of `chain` counted merges.
    void EndChain(int chain) {
        // The counter runs one behind the number of merges: 0 means one merge, and a chain of 0
        // leaves -1, a check that merged nothing.
        gameplay->globalCombo = chain - 1;
        gameplay->EndChain();
    }
    // A result screen's bonus, as the win screen gives it.
    void Bonus(int experience) {
        // The rules add the experience before the message goes out, since the HUD only shows what
        // the record already holds. The unlock comes back as a flag, and announcing it is left to
        // the caller.
        const bool unlocked =
            LevelRules::Of(GameContext::Of(scene)).AddBonusExperience(experience).unlocked4x4;
        engine::Bus().Broadcast(Message::OnAddPlayerExp, experience);
        if (unlocked) engine::Bus().Broadcast(Message::On4x4Unlocked);
    }
    int Bursts() {
        int n = 0;
        for (const auto& child : Part(Hud(), "ComboText")->Children())
            if (child->name == kComboBurstTemplate) ++n;
        return n;
    }
};

TEST_F(HudTest, TheScoreLineAndTheBarShowWhatTheRulesAward) {
    // A level of 100000 is far above the bonuses given here, so no level-up resets the bar in the
    // middle of the cases.
    GameplayConfiguration::instance().LevelUpExperience = {100000};
    const int comboExp = GameplayConfiguration::instance().GetComboExp(2);
    auto* panel = Part<PlayerExperiencePanel>(Hud(), "PlayerExperience");
    struct Case {
        const char* what;
        std::function<void()> award;
        int score;
        int exp;
    };
    // A bonus scores twice its experience: 7 gives 14 and 5000 gives 10000. A chain's end scores
    // its length plus its combo experience, and a merge scores without giving experience.
    const Case cases[] = {
        {"a counted merge", [this] { Merge(30, 0); }, 30, 0},
        {"a chain of two", [this] { EndChain(2); }, 2 + comboExp, comboExp},
        {"a bonus", [this] { Bonus(7); }, 14, 7},
        {"a 2048's bonus", [this] { Bonus(5000); }, 10000, 5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int score = gameplay->CurrentScore, exp = Record().CurrentExp;
        c.award();
        EXPECT_EQ(gameplay->CurrentScore - score, c.score);
        EXPECT_EQ(Record().CurrentExp - exp, c.exp);
        EXPECT_EQ(TextOf("CurrentScoreText"), std::to_string(gameplay->CurrentScore));
        EXPECT_FLOAT_EQ(Width("WhiteRT"),
                        panel->MaxFillSize * static_cast<float>(Record().CurrentExp) / 100000);
    }
}

// A HUD that kept its own sum would count an award twice, once in the rules and once on hearing of
// it.
TEST_F(HudTest, EventsHeardWithoutTheRulesChangeNothing) {
    // The HUD only shows: a score it is told about by an event alone is not added.
    engine::Bus().Broadcast(Message::OnMergeFeedback, 30);
    engine::Bus().Broadcast(Message::OnAddPlayerExp, 30);
    EXPECT_EQ(gameplay->CurrentScore, 0);
    EXPECT_EQ(Record().CurrentExp, 0);
    EXPECT_EQ(TextOf("CurrentScoreText"), "0");
}

TEST_F(HudTest, TheComboTextCountsFromTwoAndBurstsOnlyWhenTheComboGrows) {
    auto* anim = Part<engine::UIAnimator>(Hud(), "ComboText");
    Merge(10, 0);
    EXPECT_FALSE(Shown("ComboText")) << "the first merge of a chain is no combo";
    // The text shows the counter plus one: a counter at 1 is the chain's second merge and reads
    // 2X.
    Merge(10, 1);
    EXPECT_TRUE(Shown("ComboText"));
    EXPECT_EQ(TextOf("ComboText"), "Combo 2X");
    EXPECT_EQ(Bursts(), 1);
    Merge(10, 1);
    EXPECT_EQ(Bursts(), 1) << "a combo not above the last one celebrated";
    Merge(10, 2);
    EXPECT_EQ(TextOf("ComboText"), "Combo 3X");
    EXPECT_EQ(Bursts(), 2);
    EXPECT_EQ(anim->CurrentState(), PlayerScorePanel::kComboClimax);
    Seconds(0.6);
    EXPECT_EQ(Bursts(), 0) << "each burst goes after 0.5 s";

    // The reset also forgets the last combo celebrated. Otherwise the merge at 1 below would not
    // pass the 2 reached before, and there would be no burst.
    engine::Bus().Broadcast(Message::OnGlobalComboReset);
    EXPECT_EQ(anim->CurrentState(), PlayerScorePanel::kComboEnd);
    Merge(10, 1);
    EXPECT_EQ(TextOf("ComboText"), "Combo 2X");
    EXPECT_EQ(Bursts(), 1) << "a new chain celebrates again from its first combo";
}

TEST_F(HudTest, TheNewBestBannerShowsOncePerRecordAndTheBestFollowsTheScore) {
    Record().BestScore = 100;
    Merge(50, 0);
    EXPECT_FALSE(Shown("NewBestScore"));
    EXPECT_EQ(TextOf("BestScoreText"), "100");
    Merge(60, 0);
    EXPECT_TRUE(Shown("NewBestScore"));
    EXPECT_TRUE(Shown("NewBestScoreParticle"));
    EXPECT_TRUE(Record().showNewBestScoreOnce);
    EXPECT_EQ(TextOf("BestScoreText"), "110");
    // The banner takes the best-score line's place, even as the score grows, and stays off the digits.
    Merge(5, 0);
    EXPECT_FALSE(Shown("BestScoreText"));
    EXPECT_FALSE(Shown("BestLabel"));
    // Screen y grows upward, so the banner's top edge, y plus height, has to lie under the digits'
    // lowest point. The frame's scale brings the font size to screen units.
    const engine::Rect banner = Part<engine::RectTransform>(Hud(), "NewBestScore")->ScreenRect();
    const engine::Rect digits = Part<engine::RectTransform>(Hud(), "CurrentScoreText")->ScreenRect();
    const engine::Text& score = *Part<engine::Text>(Hud(), "CurrentScoreText");
    // The digits' glyphs reach about 0.36 of the font size below the text's middle.
    EXPECT_LT(banner.y + banner.height,
              digits.Center().y -
                  0.36f * score.fontSize *
                      Part<engine::RectTransform>(Hud(), "CurrentScoreText")->Frame().UniformScale());
    Seconds(1.05);
    EXPECT_FALSE(Shown("NewBestScore"));
    EXPECT_FALSE(Shown("NewBestScoreParticle"));
    EXPECT_TRUE(Shown("BestScoreText")) << "the line is back";
    EXPECT_TRUE(Shown("BestLabel"));

    // 300 passes the lowered record of 200, but showNewBestScoreOnce is still set, so only the
    // best-score text moves.
    gameplay->CurrentScore = 0;
    Record().BestScore = 200;
    Merge(300, 0);
    EXPECT_FALSE(Shown("NewBestScore")) << "never again for this record";
    EXPECT_EQ(TextOf("BestScoreText"), "300");
}

TEST_F(HudTest, TheTutorialIsWonByItsFirstCountedMergeOnce) {
    Record().tutorialDone = false;
    Record().BestScore = 0;
    ui_test::EventCounter<> wins(Message::OnLevelWin);
    EndChain(0);
    EXPECT_EQ(wins.count, 0) << "a check that ends without merges never wins";
    Merge(30, 0);
    EXPECT_EQ(wins.count, 1);
    EXPECT_FALSE(Shown("ComboText"));
    EXPECT_FALSE(Shown("NewBestScore"));
    Merge(30, 1);
    EXPECT_EQ(wins.count, 1) << "the chain's next merge does not win the level again";
    EXPECT_FALSE(Shown("ComboText"));
    // A new board makes the level winnable again. The type is spelled out because a bare nullptr
    // would be deduced as nullptr_t, not Board*.
    engine::Bus().Broadcast<Board*>(Message::OnBoardCreated, nullptr);
    Merge(30, 0);
    EXPECT_EQ(wins.count, 2) << "the next level is won by its own first merge";
}

TEST_F(HudTest, ALevelUpFillsTheBarsThenDropsThemToTheSurplus) {
    GameplayConfiguration::instance().LevelUpExperience = {100};
    auto* panel = Part<PlayerExperiencePanel>(Hud(), "PlayerExperience");
    Record().CurrentExp = 90;
    Record().PlayerLevel = 0;
    // The record was changed by hand with no message, so the panel has to be told to redraw. 90 of
    // 100 fills 0.9 of the full width of 550, and the level text is PlayerLevel plus one.
    panel->UpdatePlayerExpVisualsInstant();
    EXPECT_FLOAT_EQ(Width("WhiteRT"), 0.9f * 550);
    EXPECT_EQ(TextOf("PlayerLevelText"), "1");

    // 90 + 30 passes 100 by 20, so the record is at level 1 with 20 at once, while the bars first
    // run to full. The single entry of 100 serves level 1 too: a surplus of 20 is 0.2 of the
    // width.
    Bonus(30);
    EXPECT_EQ(Record().PlayerLevel, 1);
    EXPECT_EQ(Record().CurrentExp, 20);
    Frames(1);
    EXPECT_FLOAT_EQ(Width("WhiteRT"), 550);
    // The green bar follows the white one up, and the number changes only after both are full.
    Seconds(0.25);
    EXPECT_FLOAT_EQ(Width("GreenRT"), 550);
    EXPECT_EQ(TextOf("PlayerLevelText"), "1");
    Seconds(0.1);
    EXPECT_EQ(TextOf("PlayerLevelText"), "2");
    EXPECT_FLOAT_EQ(Width("WhiteRT"), 0.2f * 550);
    Seconds(0.3);
    EXPECT_FLOAT_EQ(Width("GreenRT"), 0.2f * 550);
}

TEST_F(HudTest, ReachingLevelThreeUnlocksTheBigBoardOnce) {
    GameplayConfiguration::instance().LevelUpExperience = {10};
    GameplayConfiguration::instance().ComboExperience = {0, 0, 10};
    ui_test::EventCounter<> unlocks(Message::On4x4Unlocked);
    Record().PlayerLevel = 0;
    // PlayerLevel counts from 0 and is shown plus one, so the unlock at PlayerLevel 2 is the level
    // three that the player sees. The third step goes one level further to show that the unlock is
    // not announced again.
    const int levels[] = {1, 2, 3};
    const int counts[] = {0, 1, 1};
    for (int i = 0; i < 3; ++i) {
        if (i == 1)
            Bonus(10);
        else
            EndChain(2);  // a chain of two is worth 10
        EXPECT_EQ(Record().PlayerLevel, levels[i]);
        EXPECT_EQ(unlocks.count, counts[i]) << "at player level " << levels[i];
        EXPECT_EQ(Record().level4x4Unlocked, counts[i] == 1);
        Seconds(0.4);
    }
}

TEST_F(HudTest, AComboPanelShowsForItsTimeAndIgnoresFinalsMeanwhile) {
    struct Case {
        int combo;
        const char* panel;
    };
    // Chains of 0 and 1 get no panel, 2 and 3 the first, 4 and 9 the second.
    for (const Case c : {Case{0, nullptr}, Case{1, nullptr}, Case{2, "Combo2Panel"}, Case{3, "Combo2Panel"},
                         Case{4, "Combo3Panel"}, Case{9, "Combo3Panel"}}) {
        SCOPED_TRACE(c.combo);
        const int score = gameplay->CurrentScore;
        EndChain(c.combo);
        EXPECT_EQ(Shown("Combo2Panel"), c.panel && std::string(c.panel) == "Combo2Panel");
        EXPECT_EQ(Shown("Combo3Panel"), c.panel && std::string(c.panel) == "Combo3Panel");
        if (c.panel) {
            // A 9 after a 2 or 3, and a 2 after a 9, ask for the other panel, so a swap would be
            // seen.
            EndChain(c.combo == 9 ? 2 : 9);
            EXPECT_EQ(Shown("Combo2Panel"), std::string(c.panel) == "Combo2Panel")
                << "ignored while one shows";
            EXPECT_GT(gameplay->CurrentScore, score) << "but still scored";
        }
        Seconds(1.05);
        EXPECT_FALSE(Shown("Combo2Panel"));
        EXPECT_FALSE(Shown("Combo3Panel"));
    }
}

TEST_F(HudTest, NoComboPanelOnceTheLevelHasEnded) {
    EndChain(2);
    ASSERT_TRUE(Shown("Combo2Panel"));
    // No time passes before the check, so the panel must go because of the state change itself,
    // not because its time is up.
    gm->SetGameState(GameState::GameOverWin);
    EXPECT_FALSE(Shown("Combo2Panel")) << "put away as the level ends";
    EndChain(4);
    EXPECT_FALSE(Shown("Combo3Panel")) << "the result card has the word now";
    EXPECT_GT(gameplay->CurrentScore, 0) << "still scored";
}

TEST_F(HudTest, AtAThemeSwitchOnlyTheNewHudCountsAndItStartsFromTheRecord) {
    GUIScreen* old = Hud();
    gameplay->CurrentScore = 345;
    // These are set without any message, so the new HUD can show them only by reading the record.
    Record().BestScore = 500;
    Record().PlayerLevel = 4;
    Record().CurrentExp = 0;
    gm->themes.ChangeGUIScreen();
    GUIScreen* fresh = Hud();
    ASSERT_NE(fresh, old);
    EXPECT_FALSE(old->Object().ActiveSelf()) << "the old HUD is off at once";
    Merge(10, 0);
    EXPECT_EQ(gameplay->CurrentScore, 355) << "counted by one HUD only";
    EXPECT_EQ(TextOf("CurrentScoreText"), "355");
    EXPECT_EQ(TextOf("BestScoreText"), "500");
    EXPECT_EQ(TextOf("PlayerLevelText"), "5");
    Frames(2);
    EXPECT_EQ(gui->AllOpenedUIScreens.size(), 1u);
}

TEST_F(HudTest, AHudThatReplacesAnotherShowsTheMovesLeftAtOnce) {
    struct Case {
        int lives;
        const char* shown;
    };
    // No message is sent, so the count has to come from gameplay->extraMoves when the HUD is put
    // in. A count of -1 is shown as 0.
    for (const Case c : {Case{1, "1"}, Case{0, "0"}, Case{-1, "0"}}) {
        SCOPED_TRACE(c.lives);
        gameplay->extraMoves = c.lives;
        gm->themes.ChangeGUIScreen();
        EXPECT_EQ(TextOf("Count"), c.shown) << "before any move";
    }
}

TEST_F(HudTest, TheExtraMovesCompleteARunningAnimationBeforeTheNext) {
    auto* holder = Part<engine::RectTransform>(Hud(), "ExtraMovesHolder");
    const engine::Vec2 corner = holder->anchoredPosition;
    auto scale = [&] { return holder->GetTransform().localScale.x; };
    // The second argument asks for the animation; with false the number is there at once.
    engine::Bus().Broadcast(Message::OnPlayerLifesChanged, 3, false);
    EXPECT_EQ(TextOf("Count"), "3");

    engine::Bus().Broadcast(Message::OnPlayerLifesChanged, 2, true);
    Seconds(0.3);
    EXPECT_EQ(TextOf("Count"), "3") << "the number changes in the middle";
    EXPECT_FLOAT_EQ(scale(), 2);
    EXPECT_NE(holder->anchoredPosition, corner);
    Seconds(0.2);
    EXPECT_EQ(TextOf("Count"), "2");
    // The first run is still on its way back here. Ending it first puts the badge home before the
    // next flight starts, and the number stays at 2 until the second run reaches its own middle.
    engine::Bus().Broadcast(Message::OnPlayerLifesChanged, 1, true);
    EXPECT_EQ(holder->anchoredPosition, corner) << "the first run jumps to its end";
    EXPECT_FLOAT_EQ(scale(), 1);
    EXPECT_EQ(TextOf("Count"), "2");
    Seconds(0.45);
    EXPECT_EQ(TextOf("Count"), "1");
    EXPECT_FLOAT_EQ(scale(), 2);
    Seconds(0.5);
    EXPECT_EQ(holder->anchoredPosition, corner);
    EXPECT_FLOAT_EQ(scale(), 1);

    // Below zero the number changes at once, although true asks for the animation.
    engine::Bus().Broadcast(Message::OnPlayerLifesChanged, -1, true);
    EXPECT_EQ(TextOf("Count"), "0") << "a lost level shows no negative moves";
    EXPECT_FLOAT_EQ(scale(), 1);
}

TEST_F(HudTest, TheLastExtraMoveTurnsTheBadgeToAWarningThatPulsesOnce) {
    auto* holder = Part<engine::RectTransform>(Hud(), "ExtraMovesHolder");
    auto scale = [&] { return holder->GetTransform().localScale.x; };
    engine::Bus().Broadcast(Message::OnPlayerLifesChanged, 1, false);
    EXPECT_EQ(Badge(), Moves().ExtraMoveActive);
    EXPECT_FALSE(Shown("LastMoveWarning"));

    engine::Bus().Broadcast(Message::OnPlayerLifesChanged, 0, true);
    EXPECT_FALSE(Shown("ExtraMovesCaption")) << "the word under the badge stays home while it flies";
    Seconds(0.5);
    EXPECT_EQ(TextOf("Count"), "0");
    EXPECT_EQ(Badge(), Moves().ExtraMoveWarning) << "the colour turns with the number";
    EXPECT_FALSE(Shown("LastMoveWarning")) << "not before the badge is back in its corner";
    Seconds(0.45);
    EXPECT_TRUE(Shown("LastMoveWarning"));
    EXPECT_TRUE(Shown("ExtraMovesCaption"));
    EXPECT_EQ(TextOf("LastMoveWarning"), "One more move without\na merge ends the game");
    // Back in its corner, the badge swells once and settles.
    float largest = 0;
    // The peak falls on some frame in between, so the largest scale of the sixty is kept and only
    // the last one has to be back at 1.
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        largest = std::max(largest, scale());
    }
    EXPECT_GT(largest, 1.15f);
    EXPECT_NEAR(scale(), 1, 1e-3);
    Seconds(1);
    EXPECT_NEAR(scale(), 1, 1e-3) << "once";

    // A HUD that replaces this one at a theme switch warns as well, without a pulse.
    gameplay->extraMoves = 0;
    // The new HUD did not hear the earlier messages and takes its count from gameplay->extraMoves,
    // which is why that is set first. Moves and Badge below already read the new HUD.
    gm->themes.ChangeGUIScreen();
    EXPECT_EQ(Badge(), Moves().ExtraMoveWarning);
    EXPECT_TRUE(Shown("LastMoveWarning"));
    EXPECT_NEAR(Part<engine::RectTransform>(Hud(), "ExtraMovesHolder")->GetTransform().localScale.x, 1, 1e-3);

    // The next level starts with its moves back.
    engine::Bus().Broadcast(Message::OnPlayerLifesChanged, 3, false);
    EXPECT_EQ(Badge(), Moves().ExtraMoveActive);
    EXPECT_FALSE(Shown("LastMoveWarning"));
}

TEST_F(HudTest, TheTutorialShowsNeitherExtraMovesNorABestScore) {
    Record().tutorialDone = false;
    Record().BestScore = 0;
    engine::Bus().Broadcast<Board*>(Message::OnBoardCreated, nullptr);
    // In a normal level 0 moves would bring up the last-move warning, so this also checks that the
    // tutorial holds it back.
    engine::Bus().Broadcast(Message::OnPlayerLifesChanged, 0, false);
    Merge(30, 0);
    EXPECT_EQ(TextOf("CurrentScoreText"), "30");
    EXPECT_FALSE(Shown("BestScoreText")) << "the tutorial's score is no best score";
    EXPECT_FALSE(Shown("BestLabel"));
    EXPECT_FALSE(Shown("ExtraMovesHolder")) << "the tutorial has no extra moves";
    EXPECT_FALSE(Shown("LastMoveWarning"));
    EXPECT_FALSE(Shown("ExtraMoveTip"));

    // The flag has to change before the board message, on which the HUD brings back the parts that
    // the tutorial hides.
    Record().tutorialDone = true;
    gameplay->CurrentScore = 0;
    engine::Bus().Broadcast<Board*>(Message::OnBoardCreated, nullptr);
    engine::Bus().Broadcast(Message::OnPlayerLifesChanged, 3, false);
    EXPECT_TRUE(Shown("BestScoreText"));
    EXPECT_TRUE(Shown("BestLabel"));
    EXPECT_EQ(TextOf("BestScoreText"), "0");
    EXPECT_TRUE(Shown("ExtraMovesHolder"));
    EXPECT_EQ(TextOf("Count"), "3");
}

TEST_F(HudTest, TheFirstLevelAfterTheTutorialSaysOnceWhatAnExtraMoveIs) {
    Record().tutorialDone = false;
    engine::Bus().Broadcast<Board*>(Message::OnBoardCreated, nullptr);
    EXPECT_FALSE(Shown("ExtraMoveTip")) << "not in the tutorial";

    Record().tutorialDone = true;
    engine::Bus().Broadcast<Board*>(Message::OnBoardCreated, nullptr);
    EXPECT_TRUE(Shown("ExtraMoveTip"));
    EXPECT_EQ(TextOf("Text"), "A move that merges nothing\nuses one extra move");
    // The two waits end 0.1 s short of TipTime and 0.1 s past it, which pins the tip's length to
    // that margin.
    Seconds(Moves().TipTime - 0.1);
    EXPECT_TRUE(Shown("ExtraMoveTip"));
    Seconds(0.2);
    EXPECT_FALSE(Shown("ExtraMoveTip"));

    engine::Bus().Broadcast<Board*>(Message::OnBoardCreated, nullptr);
    EXPECT_FALSE(Shown("ExtraMoveTip")) << "once";
    // After this the tip must still be known as shown, so its mark has to be stored and not just
    // held in memory.
    engine::Preferences::Reset();  // the next run of this install
    engine::Bus().Broadcast<Board*>(Message::OnBoardCreated, nullptr);
    EXPECT_FALSE(Shown("ExtraMoveTip")) << "once per install";
}

TEST_F(HudTest, RunningOutOfMovesPutsTheTipAway) {
    engine::Bus().Broadcast<Board*>(Message::OnBoardCreated, nullptr);
    ASSERT_TRUE(Shown("ExtraMoveTip"));
    engine::Bus().Broadcast(Message::OnPlayerLifesChanged, 0, false);
    EXPECT_FALSE(Shown("ExtraMoveTip")) << "the warning takes its place";
    EXPECT_TRUE(Shown("LastMoveWarning"));
}

}  // namespace
