// The Stats panel, opened from the settings as a finger would: it shows the stats file as it is when
// it opens (the table of both board sizes, the last games' averages and chart), and a game played to
// its result goes into it. With MERGELINE_PICTURES set to a folder, the panel is kept there in both
// themes.
#include <gtest/gtest.h>

#include <string>

#include "game/persistence/player_stats.h"
#include "game/ui/stats_panel.h"
#include "scenario.h"

#ifdef MERGELINE_HAVE_SDL
#include "engine/hosts/sdl/picture.h"
#endif

using namespace game;

namespace {

class StatsPanelTest : public scenario::Scenario {
protected:
    void SetUp() override {
        Scenario::SetUp();
        StatsFile::Reset();
    }
    void TearDown() override {
        StatsFile::Reset();
        Scenario::TearDown();
    }

    // A record of some games: 25 on 3x3 (the last 20 kept, scores 60 to 250), two on 4x4.
    static void WriteRecord() {
        for (int i = 0; i < 25; ++i) {
            GameResult game;
            game.size = "3x3";
            game.moves = 10;
            game.score = 10 * i + 10;
            game.highest = i < 20 ? 32 : 64;
            game.longestChain = i == 7 ? 4 : 2;
            StatsFile::Record(game);
        }
        for (int score : {2400, 3100}) {
            GameResult game;
            game.size = "4x4";
            game.moves = 120;
            game.score = score;
            game.highest = 256;
            game.longestChain = 5;
            game.won = score == 3100;
            StatsFile::Record(game);
        }
        StatsFile::Reset();
    }

    StatsPanel& Panel() { return *scene.FindObjectOfType<StatsPanel>(); }
    std::string Cell(StatsPanel::Row row, int column) {
        return Panel().Cells[static_cast<size_t>(row) * 2 + static_cast<size_t>(column)].Get()->text;
    }
    void OpenStats() {
        ASSERT_EQ(driver->Click("SettingsButton"), "");
        Seconds(0.3);
        ASSERT_EQ(driver->Click("StatsButton"), "");
        Seconds(0.3);
        ASSERT_TRUE(Panel().IsOpen());
    }
};

TEST_F(StatsPanelTest, ShowsTheRecordOfBothSizesAndTheLastGames) {
    WriteRecord();
    PastTutorial();
    Start();
    OpenStats();
    struct Expected {
        StatsPanel::Row row;
        const char* small;
        const char* large;
    };
    for (const Expected& e :
         {Expected{StatsPanel::Played, "25", "2"}, Expected{StatsPanel::Won, "0", "1"},
          Expected{StatsPanel::Lost, "25", "1"}, Expected{StatsPanel::BestScore, "250", "3100"},
          Expected{StatsPanel::Highest, "64", "256"}, Expected{StatsPanel::LongestChain, "4", "5"}}) {
        SCOPED_TRACE(e.row);
        EXPECT_EQ(Cell(e.row, 0), e.small);
        EXPECT_EQ(Cell(e.row, 1), e.large);
    }
    // The last 20 games: 18 on 3x3 (scores 80 to 250) and the two on 4x4.
    EXPECT_EQ(Panel().RecentText.Get()->text, "Last 20 games on average:\n21.0 moves, 423.5 points");
    const auto& bars = Panel().Bars;
    ASSERT_EQ(bars.size(), 20u);
    EXPECT_FLOAT_EQ(bars.back().Get()->sizeDelta.y, Panel().ChartHeight) << "the best of them, at the right";
    EXPECT_FLOAT_EQ(bars.front().Get()->sizeDelta.y, Panel().ChartHeight * 80 / 3100);

    ASSERT_EQ(driver->Click("StatsClose"), "");
    EXPECT_FALSE(Panel().IsOpen());
}

TEST_F(StatsPanelTest, AGameLostGoesIntoTheRecordAndThePanel) {
    PastTutorial();
    Start();
    ASSERT_TRUE(LoseByMovesThatMergeNothing());
    const PlayerStats& stats = StatsFile::Get();
    ASSERT_EQ(stats.sizes.count("3x3"), 1u);
    EXPECT_EQ(stats.sizes.at("3x3").lost, 1);
    ASSERT_EQ(stats.recent.size(), 1u);
    EXPECT_EQ(stats.recent[0].moves, 4);
    EXPECT_EQ(stats.recent[0].score, Gameplay().CurrentScore);
}

#ifdef MERGELINE_HAVE_SDL
TEST_F(StatsPanelTest, PicturesInBothThemes) {
    WriteRecord();
    PastTutorial();
    Start();
    for (const char* theme : {"light", "dark"}) {
        SCOPED_TRACE(theme);
        if (std::string(theme) == "dark") {
            ASSERT_TRUE(SwitchToDarkTheme());
        }
        OpenStats();
        Seconds(0.5);
        Screenshot(std::string("stats-") + theme);
        ASSERT_EQ(driver->Click("StatsClose"), "");
        Seconds(0.3);
        ASSERT_EQ(driver->Click("SettingsClose"), "");
        Seconds(0.3);
    }
}
#endif

}  // namespace
