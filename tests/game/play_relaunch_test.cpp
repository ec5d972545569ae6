// Closing the game and coming back, and the HUD's restart: what the next start-up makes of the save
// file (after a loss, in the dark theme, with no snapshot written either way), and a restart that
// keeps the player's record and starts a fresh board of the same size.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/storage/file_io.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_input.h"
#include "engine/world/mesh_renderer.h"
#include "game/config/assets_configuration.h"
#include "game/persistence/save_encoding.h"
#include "game/tools/game_probe.h"
#include "game/ui/gui_manager.h"
#include "game/ui/gui_screen.h"
#include "scenario.h"

using namespace game;
using scenario::Grid;

namespace {

// What a level start leaves for the player: the level, the value table, the spawn pool, score, lives.
struct LevelStart {
    int level = 0;
    std::vector<std::int64_t> table;
    std::vector<std::int64_t> pool;
    int score = 0;
    int lives = 0;
    bool operator==(const LevelStart&) const = default;
};

void PrintTo(const LevelStart& s, std::ostream* os) {
    auto list = [os](const std::vector<std::int64_t>& values) {
        for (std::int64_t v : values) *os << v << " ";
    };
    *os << "level " << s.level << ", table ";
    list(s.table);
    *os << ", pool ";
    list(s.pool);
    *os << ", score " << s.score << ", lives " << s.lives;
}

class RelaunchTest : public scenario::Scenario {
protected:
    void TearDown() override {
        engine::UIInput::touchEnabled = true;
        Scenario::TearDown();
    }

    std::vector<std::int64_t> Table() {
        std::vector<std::int64_t> values;
        for (const auto& record : Game().nodeDataTable.NodesData) values.push_back(record->NodeType);
        return values;
    }
    LevelStart Now() {
        std::vector<std::int64_t> pool = CurrentBoard().currentPossibleNodes;
        std::sort(pool.begin(), pool.end());
        return {Game().Progress.Level, Table(), pool, Gameplay().CurrentScore, Gameplay().extraMoves};
    }

    // A level played up to 512, paused once on the way (the phone put away and taken up again), then
    // lost; it waits on the lose screen.
    void LoseALevelAfterAPause() {
        PastTutorial();
        Start();
        LayOut(scenario::kQuiet3);
        ASSERT_TRUE(Settle());
        scene.ApplicationPause(true);
        scene.ApplicationPause(false);
        Gameplay().extraMoves = 0;
        Drag(0, 1, 1, 1);
        ASSERT_TRUE(RunUntil([&] { return Open(Game().themes.GetLoseScreen()) != nullptr; }, 10));
    }
};

TEST_F(RelaunchTest, QuittingOnTheLoseScreenThenRelaunchingStartsTheNextLevelAsNextWould) {
    LoseALevelAfterAPause();
    ASSERT_TRUE(Tap(Open(Game().themes.GetLoseScreen()), "NextLevelButton"));
    ASSERT_TRUE(Settle());
    const LevelStart next = Now();
    ASSERT_EQ(next.table.back(), 32) << "a fresh level's table";
    Quit();

    // The same game again, but the player closes the window on the lose screen.
    std::filesystem::remove(SaveFile());
    LoseALevelAfterAPause();
    Quit();
    EXPECT_FALSE(SavedRecord().levelProgress) << "no snapshot of a finished level is left in the file";
    Relaunch();
    EXPECT_EQ(Now(), next);
    for (const auto& column : Values())
        for (std::int64_t v : column) EXPECT_LE(v, 32);
}

TEST_F(RelaunchTest, EveryWayOfSayingNoSnapshotStartsAFreshLevel) {
    const char* forms[] = {R"("levelProgress":null,)", R"("levelProgress":{},)", ""};
    for (const char* form : forms) {
        SCOPED_TRACE(form);
        const std::string text =
            std::string(R"({"Level":5,"tutorialDone":true,"levelSaved":true,)") + form + R"("BestScore":40})";
        ASSERT_TRUE(engine::WriteFileAtomic(SaveFile(), SaveEncoding::Encode(text)));
        Relaunch();
        EXPECT_EQ(Game().Progress.Level, 6) << "a fresh level, not level 5 again";
        EXPECT_EQ(Gameplay().CurrentScore, 0);
        EXPECT_EQ(Gameplay().extraMoves, Config().ExtraMovesOnStart);
        EXPECT_FALSE(CurrentBoard().IsNotSettled());
        Quit();
    }
}

TEST_F(RelaunchTest, ReopeningInTheDarkThemeShowsTheDarkTheme) {
    const auto& themes = AssetsConfiguration::instance().themes;
    ASSERT_GE(themes.size(), 2u);
    const ThemeSO& dark = *themes[1];
    PastTutorial();
    Start();
    // 4096 is one value past the light theme's colours: the table switches to the dark theme.
    LayOut(Grid{{2, 4, 8}, {16, 32, 64}, {128, 256, 4096}});
    ASSERT_EQ(Game().themes.currentTheme, 1);
    ASSERT_TRUE(Settle());
    Quit();

    Relaunch();
    EXPECT_EQ(Game().themes.currentTheme, 1);
    EXPECT_EQ(Hud()->screenType, dark.gameplayScreen);
    EXPECT_EQ(Game().themes.GetLoseScreen(), dark.loseScreen);
    auto* background = dynamic_cast<engine::MeshRenderer*>(Gameplay().backgroundRenderer.Get());
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->material, dark.backgroundColor);
    for (int x = 0; x < CurrentBoard().ColumnCount(); ++x)
        for (int y = 0; y < CurrentBoard().RowCount(x); ++y) {
            const auto& material = Piece(x, y)->nodeData->NodeMeshMaterial;
            EXPECT_NE(std::find(dark.nodeMaterials.begin(), dark.nodeMaterials.end(), material),
                      dark.nodeMaterials.end())
                << "piece " << x << "," << y;
        }
    auto* line = AssetsConfiguration::instance().LineVisual_Template.Get();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetComponentInChildren<engine::MeshRenderer>(true)->material, dark.lineGOMat)
        << "the drag markers too";
}

TEST_F(RelaunchTest, RestartSavesTheRecordAndStartsAFreshBoardOfTheSameSize) {
    PastTutorial();
    record.BestScore = 100;
    Start();
    Levels().SetBoardSize(4, 4);
    Game().StartLevel();
    ASSERT_TRUE(Settle());
    ASSERT_EQ(CurrentBoard().ColumnCount(), 4);
    LayOut(Grid{{2, 4, 8, 16}, {32, 64, 128, 256}, {512, 2, 4, 8}, {16, 32, 64, 128}});
    ASSERT_TRUE(Settle());
    Game().Progress.sfxOn = false;  // switched off in the settings since launch
    Game().Progress.CurrentExp = 7;
    Gameplay().CurrentScore = 250;
    const int level = Game().Progress.Level;

    ASSERT_TRUE(Tap(Hud(), "RestartButton"));
    EXPECT_TRUE(Shown(Hud(), "RestartConfirmPanel"));
    EXPECT_EQ(TextOf(Hud(), "Question"),
              "Start a fresh board?\nThe score of this one still\ncounts toward your best.");
    ASSERT_TRUE(Tap(Hud(), "RestartYes"));
    EXPECT_FALSE(scene.ReloadPending()) << "the game goes on; nothing is read back from the file";
    EXPECT_FALSE(Shown(Hud(), "RestartConfirmPanel"));
    const PlayerProgress saved = SavedRecord();
    EXPECT_EQ(saved.BestScore, 250) << "the board's score counts";
    EXPECT_FALSE(saved.sfxOn);
    EXPECT_EQ(saved.CurrentExp, 7);
    EXPECT_EQ(saved.Level, level);
    EXPECT_FALSE(saved.levelSaved);
    EXPECT_FALSE(saved.levelProgress) << "the abandoned board is not kept";

    ASSERT_TRUE(Settle());
    EXPECT_EQ(CurrentBoard().ColumnCount(), 4) << "the same size";
    EXPECT_EQ(Gameplay().CurrentScore, 0);
    EXPECT_EQ(TextOf(Hud(), "CurrentScoreText"), "0");
    EXPECT_EQ(TextOf(Hud(), "BestScoreText"), "250");
    EXPECT_EQ(Gameplay().extraMoves, Config().ExtraMovesOnStart);
    EXPECT_EQ(Table().back(), 32) << "a fresh level's table";
    EXPECT_EQ(Game().Progress.Level, level + 1);
    EXPECT_TRUE(Game().Progress.tutorialDone);
    EXPECT_FALSE(Game().Progress.sfxOn);
    EXPECT_EQ(Game().Progress.BestScore, 250);
}

// The restart and the board-size switch give the board up the same way; the restart keeps the size
// and starts a fresh piece table, the switch takes the other size and keeps the table.
TEST_F(RelaunchTest, TheRestartAndTheSizeSwitchGiveTheBoardUpAlike) {
    struct Case {
        const char* button;
        const char* yes;
        int columns;
        bool freshTable;
    };
    for (const Case& c :
         {Case{"RestartButton", "RestartYes", 3, true}, Case{"Button4x4", "ButtonYes", 4, false}}) {
        SCOPED_TRACE(c.button);
        PastTutorial();
        record.level4x4Unlocked = true;
        record.BestScore = 100;
        Start();
        LayOut(Grid{{2, 4, 8}, {16, 32, 64}, {128, 256, 2}});
        ASSERT_TRUE(Settle());
        Gameplay().CurrentScore = 250;
        Game().Progress.CurrentExp = 7;
        const std::vector<std::int64_t> table = Table();
        ASSERT_GT(table.back(), 32);

        ASSERT_TRUE(Tap(Hud(), c.button));
        ASSERT_TRUE(Tap(Hud(), c.yes));
        const PlayerProgress saved = SavedRecord();
        EXPECT_EQ(saved.BestScore, 250) << "the board's score counts";
        EXPECT_EQ(saved.CurrentExp, 7);
        EXPECT_FALSE(saved.levelSaved) << "the board given up is not kept";
        EXPECT_FALSE(saved.levelProgress);

        ASSERT_TRUE(Settle());
        EXPECT_EQ(CurrentBoard().ColumnCount(), c.columns);
        EXPECT_EQ(Gameplay().CurrentScore, 0);
        EXPECT_EQ(Game().Progress.BestScore, 250);
        if (c.freshTable)
            EXPECT_EQ(Table().back(), 32) << "a fresh level's table";
        else
            EXPECT_EQ(Table(), table) << "the table is kept";
        Quit();
    }
}

TEST_F(RelaunchTest, ARestartDuringTheTutorialStartsTheSameTutorialLevelAgain) {
    Start();  // a first launch
    ASSERT_EQ(Game().Progress.Level, 0);
    Game().Progress.musicOn = false;
    ASSERT_TRUE(Tap(Hud(), "RestartButton"));
    ASSERT_TRUE(Tap(Hud(), "RestartYes"));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Game().Progress.Level, 0);
    EXPECT_FALSE(Game().Progress.tutorialDone);
    EXPECT_NE(Open(GUIScreenType::Tutorial), nullptr);
    EXPECT_FALSE(SavedRecord().musicOn);
}

}  // namespace

namespace {

// A script's "restart" is the player's: the record is saved without the board and play goes on.
TEST_F(RelaunchTest, AScriptsRestartIsTheHudsRestart) {
    PastTutorial();
    Start();
    Game().Progress.musicOn = false;  // since launch, not in the file yet
    Gameplay().CurrentScore = 40;
    const int level = Game().Progress.Level;
    GameProbe(scene).Restart();
    EXPECT_FALSE(scene.ReloadPending());
    EXPECT_FALSE(SavedRecord().musicOn);
    EXPECT_EQ(SavedRecord().BestScore, 40);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Game().Progress.Level, level + 1);
    EXPECT_EQ(Gameplay().CurrentScore, 0);
}

}  // namespace
