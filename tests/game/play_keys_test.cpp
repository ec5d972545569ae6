// The game by keys and by one switch: the focus ring's way over the cells and the buttons, a piece
// carried and put back, the panels and the restart question answered, scan mode's steps, and what
// the game says of it all. (That a move by keys is the move the same drag makes is
// cli_keys_test.cpp's table.)
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/storage/preferences.h"
#include "game/core/game_context.h"
#include "game/core/node_data.h"
#include "game/ui/key_focus.h"
#include "game/ui/settings_panel.h"
#include "scenario.h"

#ifdef MERGELINE_HAVE_SDL
#include "engine/hosts/sdl/picture.h"
#endif

using namespace game;
using scenario::Grid;
using scenario::kQuiet3;
using scenario::Scenario;

namespace {

class KeysTest : public Scenario {
protected:
    void Begin(const Grid& board = kQuiet3) {
        PastTutorial();
        Start();
        Hear();
        LayOut(board);
        events.clear();
    }
    // What the game says, from now on (a reload puts the host's voice back: call it again then).
    void Hear() {
        GameContext::Of(scene).announce = [this](const std::string& line) { said.push_back(line); };
    }
    void Key(const std::string& name) { EXPECT_EQ(driver->Key(name), "") << name; }
    KeyFocus& Focus() { return *scene.FindObjectOfType<KeyFocus>(); }
    std::optional<Vector2Int> Cell() { return Focus().FocusedCell(); }
    std::string ButtonName() {
        engine::Button* button = Focus().FocusedButton();
        return button ? button->Object().name : "(none)";
    }
    // Tab until the focus is on the button of that name; false when a round of Tabs never got there.
    bool TabTo(const std::string& name) {
        for (int i = 0; i < 40 && ButtonName() != name; ++i) Key("tab");
        return ButtonName() == name;
    }
    bool Said(const std::string& line) const {
        return std::find(said.begin(), said.end(), line) != said.end();
    }
    bool SaidStarting(const std::string& start) const {
        return std::any_of(said.begin(), said.end(),
                           [&](const std::string& l) { return l.rfind(start, 0) == 0; });
    }

    std::vector<std::string> said;
};

TEST_F(KeysTest, TheArrowsWalkTheCellsTabGoesOnToTheButtonsAndATouchPutsTheRingAway) {
    Begin();
    EXPECT_FALSE(Focus().RingShown()) << "no ring for a player who touches";
    Key("down");  // the first key shows where the focus is, and moves nothing
    EXPECT_TRUE(Focus().RingShown());
    EXPECT_EQ(Cell(), (Vector2Int{0, 2}));
    EXPECT_EQ(said.back(), "8, row 1, column 1");
    Key("down");
    Key("right");
    EXPECT_EQ(Cell(), (Vector2Int{1, 1}));
    EXPECT_EQ(said.back(), "32, row 2, column 2");
    Key("left");
    Key("left");
    EXPECT_EQ(Cell(), (Vector2Int{0, 1}));
    EXPECT_EQ(said.back(), "Edge of the board");
    Key("shift+tab");  // reading order, backwards: the end of the row above
    EXPECT_EQ(Cell(), (Vector2Int{2, 2}));
    ASSERT_TRUE(TabTo("SettingsButton")) << "the buttons follow the cells";
    EXPECT_EQ(said.back(), "Settings, button");
    Key("tab");
    EXPECT_EQ(ButtonName(), "RestartButton");
    EXPECT_EQ(said.back(), "Restart, button");
    Key("shift+tab");
    EXPECT_EQ(ButtonName(), "SettingsButton");

    Press(1, 1);
    Release();
    EXPECT_FALSE(Focus().RingShown());
    EXPECT_EQ(Values(), kQuiet3);
}

TEST_F(KeysTest, ACarriedPieceKeepsToItsLineAndEscapePutsItBackWhereADropMakesTheMove) {
    Begin();
    for (const char* key : {"right", "down", "down"}) Key(key);
    ASSERT_EQ(Cell(), (Vector2Int{0, 0}));
    Key("space");
    Frames(1);
    EXPECT_TRUE(Input().IsDragInProgress);
    EXPECT_EQ(said.back(), "Picked up 2");
    Key("right");
    Frames(2);
    EXPECT_EQ(Piece(1, 0)->Value(), 2) << "carried one cell, changing places as a drag does";
    EXPECT_EQ(Piece(0, 0)->Value(), 16);
    Key("up");
    EXPECT_EQ(said.back(), "Along its row only");
    Key("tab");
    EXPECT_EQ(Cell(), (Vector2Int{1, 0})) << "the focus stays with the piece";
    Key("escape");
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Values(), kQuiet3);
    EXPECT_EQ(SecondArgs("OnInputDone"), (std::vector<nlohmann::json>{false}));
    EXPECT_EQ(Cell(), (Vector2Int{0, 0}));

    for (const char* key : {"enter", "right", "right", "enter"}) Key(key);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Values(), (Grid{{16, 4, 8}, {128, 32, 64}, {2, 256, 512}}));
    EXPECT_EQ(SecondArgs("OnInputDone"), (std::vector<nlohmann::json>{false, true}));
    EXPECT_EQ(Gameplay().extraMoves, 2);
    EXPECT_EQ(Cell(), (Vector2Int{2, 0}));
    Frames(2);
    EXPECT_EQ(said.back(), "No merge, score 0, 2 extra moves left");
}

TEST_F(KeysTest, APauseMidCarryLetsGoOfThePieceAsOfAFingersAndBothWaysPlayOn) {
    Begin();
    for (const char* key : {"right", "down", "down", "space", "right"}) Key(key);
    Frames(2);
    ASSERT_TRUE(Focus().Carry().Carrying());
    // The window loses focus mid-carry: the drag controller lets go where the piece is, as it does
    // of a finger's (a release on another cell: a move).
    Pause(true);
    Pause(false);
    Frames(2);
    EXPECT_FALSE(Focus().Carry().Carrying());
    EXPECT_EQ(said.back(), "Let go");
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Values(), (Grid{{16, 4, 8}, {2, 32, 64}, {128, 256, 512}}));
    EXPECT_EQ(SecondArgs("OnInputDone"), (std::vector<nlohmann::json>{true}));
    // The keys go on from where the piece was let go, and the screen's pointer plays as before.
    Key("left");
    EXPECT_EQ(Cell(), (Vector2Int{0, 0}));
    Drag(0, 0, 1, 0);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Piece(1, 0)->Value(), 16);
    EXPECT_FALSE(Focus().RingShown());
}

TEST_F(KeysTest, PanelsTakeTheirFocusEscapeClosesThemAndTheRestartQuestionIsAnswered) {
    Begin();
    Key("tab");
    ASSERT_TRUE(TabTo("SettingsButton"));
    Key("enter");
    Frames(2);
    auto* settings = scene.FindObjectOfType<SettingsPanel>();
    ASSERT_TRUE(settings && settings->IsOpen());
    EXPECT_EQ(ButtonName(), "SettingsClose") << "a panel's focus starts on what changes nothing";
    std::vector<std::string> order;
    for (const auto& target : Focus().Targets())
        order.push_back(target.button ? target.button->Object().name : "cell");
    EXPECT_EQ(order,
              (std::vector<std::string>{"SoundToggle", "MusicToggle", "HintToggle", "ScanToggle",
                                        "MotionToggle", "StatsButton", "DailyButton", "SettingsClose"}))
        << "only the panel's buttons, none of the board under it";
    Key("shift+tab");
    EXPECT_EQ(said.back(), "Today's board, button");
    Key("shift+tab");
    EXPECT_EQ(said.back(), "Stats, button");
    Key("shift+tab");
    EXPECT_EQ(said.back(), "Reduce motion Off, button");
    // A switch says what it is set to now.
    Key("space");
    Frames(15);
    EXPECT_EQ(said.back(), "Reduce motion On, button");
    Key("enter");
    Frames(15);
    EXPECT_EQ(said.back(), "Reduce motion Off, button");
    // The stats open over the settings and give the focus back to their button as they close.
    ASSERT_TRUE(TabTo("StatsButton"));
    Key("enter");
    Frames(15);
    EXPECT_EQ(ButtonName(), "StatsClose");
    Key("escape");
    Frames(15);
    EXPECT_EQ(ButtonName(), "StatsButton");
    Key("escape");
    Frames(15);  // a press shuts the touches for a moment: the key's press waits for them
    EXPECT_FALSE(settings->IsOpen());
    Frames(2);
    EXPECT_EQ(ButtonName(), "SettingsButton") << "the focus goes back to the button that opened the panel";
    EXPECT_EQ(said.back(), "Settings, button");

    const int boards = Count("OnBoardCreated");
    ASSERT_TRUE(TabTo("RestartButton"));
    Key("enter");
    Frames(15);
    ASSERT_TRUE(Shown(Hud(), "RestartConfirmPanel"));
    EXPECT_EQ(ButtonName(), "RestartNo");
    Key("enter");
    Frames(15);
    EXPECT_FALSE(Shown(Hud(), "RestartConfirmPanel"));
    Frames(2);
    EXPECT_EQ(ButtonName(), "RestartButton");
    EXPECT_EQ(Count("OnBoardCreated"), boards);
    EXPECT_EQ(Values(), kQuiet3);

    ASSERT_TRUE(TabTo("RestartButton"));
    Key("enter");
    Frames(15);
    Key("left");
    EXPECT_EQ(ButtonName(), "RestartYes");
    Key("enter");
    Frames(15);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Count("OnBoardCreated"), boards + 1) << "Yes: a fresh board";
}

TEST_F(KeysTest, ScanModeStepsTheFocusEverySecondAndTheSwitchPicksUpAndCarries) {
    KeyFocus::SetScanOn(true);
    Begin();
    ASSERT_TRUE(RunUntil([&] { return Cell() == Vector2Int{0, 0}; }, 15)) << "the scan reaches every cell";
    EXPECT_TRUE(Focus().RingShown()) << "no key needed to see it";
    // One step a second: the next one is a second away.
    int frames = 0;
    while (Cell() == Vector2Int{0, 0} && frames < 200) {
        Frames(1);
        ++frames;
    }
    EXPECT_NEAR(frames, 60, 1);
    ASSERT_TRUE(RunUntil([&] { return Cell() == Vector2Int{0, 0}; }, 20));
    Key("space");
    Frames(1);
    ASSERT_TRUE(Input().IsDragInProgress);
    // Over the piece's row and column now: the switch chooses where it goes.
    ASSERT_TRUE(RunUntil([&] { return Cell() == Vector2Int{2, 0}; }, 10));
    EXPECT_EQ(Values(), kQuiet3) << "the piece waits on its cell while the scan looks";
    Key("space");
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Values(), (Grid{{16, 4, 8}, {128, 32, 64}, {2, 256, 512}})) << "the move the same drag makes";
    EXPECT_EQ(SecondArgs("OnInputDone"), (std::vector<nlohmann::json>{true}));
    EXPECT_TRUE(Said("To row 3, column 3"));
}

TEST_F(KeysTest, TheGameSaysWhatAMoveDidAndTheHint) {
    // The 8 at (2, 1) brought down makes a row of three 8s.
    const Grid merging = {{8, 2, 4}, {8, 4, 2}, {16, 8, 32}};
    Begin(merging);
    Drag(2, 1, 2, 0);
    ASSERT_TRUE(Settle());
    Seconds(1);
    ASSERT_TRUE(SaidStarting("Merged three 8s into 16")) << (said.empty() ? "" : said.back());
    const std::string line = *std::find_if(said.begin(), said.end(),
                                           [](const std::string& l) { return l.rfind("Merged", 0) == 0; });
    EXPECT_NE(line.find(", score " + std::to_string(Gameplay().CurrentScore) + ", 3 extra moves left"),
              std::string::npos)
        << line;

    LayOut(kQuiet3);
    Drag(0, 0, 1, 0);
    ASSERT_TRUE(Settle());
    Seconds(0.5);
    EXPECT_EQ(said.back(),
              "No merge, score " + std::to_string(Gameplay().CurrentScore) + ", 2 extra moves left");

    LayOut(merging);
    Seconds(7);
    EXPECT_EQ(said.back(), "Hint: move the 4 at row 2, column 2 right 1 cell");
}

TEST_F(KeysTest, AMergeIntoTheLargestValueSaysWhatMerged) {
    // The 8-and-16 board of the move above, its 8s at the value below the cap and its 16 at the cap:
    // the three below merge into the cap, and a row of three at the cap merges no more.
    constexpr std::int64_t kCap = kMaxNodeValue, kBelow = kMaxNodeValue / 2;
    Begin({{kBelow, 2, 4}, {kBelow, 4, 2}, {kCap, kBelow, 32}});
    Drag(2, 1, 2, 0);
    ASSERT_TRUE(Settle());
    Seconds(1);
    const std::string merged = "Merged three " + std::to_string(kBelow) + "s into " + std::to_string(kCap);
    EXPECT_TRUE(SaidStarting(merged + ",")) << (said.empty() ? "" : said.back());

    said.clear();
    LayOut({{kCap, 2, 4}, {kCap, 4, 2}, {16, kCap, 32}});
    Drag(2, 1, 2, 0);
    ASSERT_TRUE(Settle());
    Seconds(1);
    EXPECT_EQ(Values(), (Grid{{kCap, 2, 4}, {kCap, 4, 2}, {kCap, 16, 32}})) << "pieces at the cap stay";
    EXPECT_TRUE(SaidStarting("No merge")) << (said.empty() ? "" : said.back());
}

TEST_F(KeysTest, AMergeSaysTheValueOfThePiecesThatMergedWhenTheTableSkipsOne) {
    // A restored table may skip values (a save holds any powers of two); 2s then merge into its next.
    Begin({{2, 8, 16}, {2, 16, 8}, {32, 2, 64}});
    auto& table = Game().nodeDataTable.NodesData;
    std::erase_if(table, [](const auto& record) { return record->NodeType == 4; });
    Drag(2, 1, 2, 0);
    ASSERT_TRUE(Settle());
    Seconds(1);
    EXPECT_TRUE(SaidStarting("Merged three 2s into 8")) << (said.empty() ? "" : said.back());
}

TEST_F(KeysTest, ABoardTakenUpAgainFromTheSaveSaysSoWithItsScore) {
    Begin();
    Drag(0, 0, 0, 1);  // merges nothing: an extra move goes
    ASSERT_TRUE(Settle());
    Quit();
    said.clear();
    writeRecord = false;
    Launch();
    Hear();
    ASSERT_TRUE(Settle());
    Seconds(0.5);
    EXPECT_TRUE(SaidStarting("Board taken up again, 3 by 3, 2 extra moves, score 0, best "))
        << (said.empty() ? "(nothing said)" : said.front());
    EXPECT_FALSE(SaidStarting("New board"));
}

#ifdef MERGELINE_HAVE_SDL
// The ring on a cell, around a carried piece, and on the settings' Scan mode switch, as the player
// sees them. Set MERGELINE_PICTURES to a folder to keep them.
TEST_F(KeysTest, PicturesOfTheFocusRingACarriedPieceAndScanMode) {
    Begin({{2, 8, 2}, {8, 2, 8}, {4, 8, 2}});
    for (const char* key : {"right", "right", "down"}) Key(key);
    Frames(30);
    EXPECT_TRUE(Focus().RingShown());
    Screenshot("keys-focus");
    Key("space");
    Frames(2);
    Key("left");
    Frames(20);
    ASSERT_TRUE(Focus().Carry().Carrying());
    Screenshot("keys-carry");
    Key("escape");
    ASSERT_TRUE(Settle());
    KeyFocus::SetScanOn(true);
    ASSERT_TRUE(TabTo("SettingsButton"));
    Key("enter");
    ASSERT_TRUE(RunUntil([&] { return ButtonName() == "ScanToggle"; }, 10))
        << "the scan steps over the panel";
    Frames(30);
    Screenshot("keys-scan");
}
#endif

}  // namespace
