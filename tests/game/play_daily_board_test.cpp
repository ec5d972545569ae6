// Today's board, played through the game as a finger would: its board comes from the date alone (the
// same for everyone that day, whatever they played before), it is offered once a day per size, and its
// end leaves a line to pass on, with the link that replays the game, and its best in the stats.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/ui/text.h"
#include "game/core/daily_board.h"
#include "game/core/game_context.h"
#include "game/flow/game_stats.h"
#include "game/persistence/player_stats.h"
#include "game/ui/daily_board_button.h"
#include "scenario.h"

#ifdef MERGELINE_HAVE_SDL
#include "engine/hosts/sdl/picture.h"
#endif

using namespace game;
using scenario::Grid;

namespace {

TEST(DailyBoardSeed, ComesFromTheDateAndTheSizeAlone) {
    EXPECT_EQ(daily_board::Seed("2027-01-03", 3, 3), daily_board::Seed("2027-01-03", 3, 3));
    EXPECT_NE(daily_board::Seed("2027-01-03", 3, 3), daily_board::Seed("2027-01-04", 3, 3));
    EXPECT_NE(daily_board::Seed("2027-01-03", 3, 3), daily_board::Seed("2027-01-03", 4, 4));
    for (const char* date : {"2027-01-03", "2024-02-29", "2000-12-31"})
        EXPECT_TRUE(daily_board::IsDate(date)) << date;
    for (const char* bad : {"2027-1-03", "2027-13-01", "2023-02-29", "2027-01-32", "2027/01/03", "yesterday"})
        EXPECT_FALSE(daily_board::SetDate(bad)) << bad;
    EXPECT_TRUE(daily_board::SetDate("2027-01-03"));
    EXPECT_EQ(daily_board::Today(), "2027-01-03");
    EXPECT_TRUE(daily_board::SetDate(""));
    EXPECT_TRUE(daily_board::IsDate(daily_board::Today())) << "the clock's day";
}

class DailyBoardTest : public scenario::Scenario {
protected:
    void TearDown() override {
        daily_board::SetDate("");
        Scenario::TearDown();
    }
    void Tap(const std::string& name) {
        Seconds(0.3);
        ASSERT_EQ(driver->Click(name), "") << name;
    }
    Grid StartDaily() {
        Tap("SettingsButton");
        Tap("DailyButton");
        EXPECT_TRUE(Settle());
        return Values();
    }
    DailyBoardButton* SettingsDailyButton() {
        for (DailyBoardButton* button : scene.FindObjectsOfType<DailyBoardButton>())
            if (button->Object().ActiveInHierarchy()) return button;
        return nullptr;
    }
};

TEST_F(DailyBoardTest, EveryoneGetsTheSameBoardThatDayAndItIsOfferedOnce) {
    daily_board::SetDate("2027-01-03");
    PastTutorial();
    Start();
    Drag(0, 0, 0, 2);
    ASSERT_TRUE(Settle());
    const Grid first = StartDaily();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Gameplay().CurrentScore, 0) << "a fresh level";

    // Once a day for this size: the button says so and deals nothing.
    Tap("SettingsButton");
    DailyBoardButton* button = SettingsDailyButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->Label.Get()->text, DailyBoardButton::kPlayed);
    EXPECT_NE(driver->Click("DailyButton"), "") << "it takes no click";
    Tap("SettingsClose");

    // Another player that day: another random history, and no record of the day's board.
    engine::Random::Seed(4242);
    Drag(1, 0, 1, 2);
    ASSERT_TRUE(Settle());
    std::filesystem::remove(StatsFile::FilePath());
    StatsFile::Reset();
    EXPECT_EQ(StartDaily(), first);

    // The next day, another board.
    daily_board::SetDate("2027-01-04");
    EXPECT_NE(StartDaily(), first);
}

TEST_F(DailyBoardTest, ItsEndLeavesAShareLineAndItsBestInTheStats) {
    daily_board::SetDate("2027-01-03");
    PastTutorial();
    Start();
    StartDaily();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(LoseByMovesThatMergeNothing());
    const std::string line = GameStats::instance()->LastShareLine();
    const std::string score = std::to_string(Gameplay().CurrentScore);
    EXPECT_EQ(
        line.rfind(
            "mergeline, today's 3x3 board (2027-01-03): " + score + " points in 4 moves, highest piece ", 0),
        0u)
        << line;
    EXPECT_NE(line.find("ml1"), std::string::npos) << "the replay's code: " << line;
    const DailyShare* share = Open(Game().themes.GetLoseScreen())->Object().GetComponent<DailyShare>();
    ASSERT_NE(share, nullptr);
    // The screen shows the words in two lines; the link is said with them.
    std::string words = line.substr(0, line.find(" ", line.find("highest piece ") + 14));
    words.replace(words.find("): "), 3, "):\n");
    EXPECT_EQ(share->Line.Get()->text, words);

    const PlayerStats& stats = StatsFile::Get();
    ASSERT_EQ(stats.daily.count("3x3"), 1u);
    EXPECT_EQ(stats.daily.at("3x3").date, "2027-01-03");
    EXPECT_EQ(stats.daily.at("3x3").moves, 4);
    EXPECT_EQ(stats.daily.at("3x3").best, Gameplay().CurrentScore);
    EXPECT_EQ(stats.sizes.at("3x3").played, 1) << "a game of the record too";

#ifdef MERGELINE_HAVE_SDL
    // With MERGELINE_PICTURES set to a folder, the result screen with its line is kept there: at the
    // usual size, on a phone (390 x 844 at three pixels each) and on a phone turned.
    if (!KeptPictures().empty()) {
        Seconds(0.6);
        Screenshot("daily-share");
        for (const auto& [width, height] : {std::pair{1170, 2532}, std::pair{2340, 1080}}) {
            host->SetScreenSize(width, height);
            Seconds(0.3);
            Screenshot("daily-share-" + std::to_string(width) + "x" + std::to_string(height));
        }
        host->SetScreenSize(engine::HeadlessHost::kDefaultWidth, engine::HeadlessHost::kDefaultHeight);
        Seconds(0.3);
    }
#endif

    // SHARE stands where the day's board button would (played today, it offers nothing) and hands the
    // line and the replay link to the host; this one has no clipboard, so the button stays as it is.
    EXPECT_NE(driver->Click("DailyButton"), "") << "not on the card of the day's board";
    Tap("ShareButton");
    EXPECT_EQ(host->LastShared(), line);
    EXPECT_EQ(share->ShareButton.Get()->Object().GetComponentInChildren<engine::Text>()->text,
              DailyShare::kShare);
}

// Another game's card has no SHARE (and offers the day's board); on a host that puts what is shared
// on the clipboard, SHARE says COPIED and the line is said.
TEST_F(DailyBoardTest, OnlyTheDaysBoardIsSharedAndTheClipboardSaysCopied) {
    daily_board::SetDate("2027-01-03");
    PastTutorial();
    Start();
    ASSERT_TRUE(LoseByMovesThatMergeNothing());
    Seconds(0.6);
    EXPECT_NE(driver->Click("ShareButton"), "") << "no SHARE after a game that is not the day's board";
    EXPECT_EQ(host->LastShared(), "");
    Tap("DailyButton");
    ASSERT_TRUE(Settle());

    std::string shared;
    std::vector<std::string> said;
    GameContext::Of(scene).share = [&shared](const std::string& text, const std::string& link) {
        shared = text + " " + link;
        return true;
    };
    GameContext::Of(scene).announce = [&said](const std::string& line) { said.push_back(line); };
    ASSERT_TRUE(LoseByMovesThatMergeNothing());
    Tap("ShareButton");
    EXPECT_EQ(shared, GameStats::instance()->LastShareLine());
    const DailyShare* share = Open(Game().themes.GetLoseScreen())->Object().GetComponent<DailyShare>();
    EXPECT_EQ(share->ShareButton.Get()->Object().GetComponentInChildren<engine::Text>()->text,
              DailyShare::kCopied);
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(said.back(), "Copied to the clipboard");
}

TEST_F(DailyBoardTest, ADayBoardTakenUpAgainAfterARelaunchIsStillTheDaysAndCountsOnFromWhereItWas) {
    daily_board::SetDate("2027-01-03");
    PastTutorial();
    Start();
    StartDaily();
    ASSERT_FALSE(HasFatalFailure());
    LayOut({{2, 4, 8}, {4, 8, 2}, {8, 2, 4}});
    ASSERT_TRUE(Settle());
    Drag(0, 0, 0, 1);
    ASSERT_TRUE(Settle());
    // The page is closed in the middle of the day's game and opened again: the board comes back from
    // the save, and it is still the day's board, one move in.
    Quit();
    StatsFile::Reset();
    Relaunch();
    EXPECT_EQ(GameStats::instance()->DailyInPlay(), "2027-01-03");
    ASSERT_TRUE(LoseByMovesThatMergeNothing());
    EXPECT_EQ(GameStats::instance()->LastShareLine().rfind("mergeline, today's 3x3 board (2027-01-03): ", 0),
              0u)
        << GameStats::instance()->LastShareLine();
    const PlayerStats& stats = StatsFile::Get();
    ASSERT_EQ(stats.daily.count("3x3"), 1u);
    EXPECT_EQ(stats.daily.at("3x3").score, Gameplay().CurrentScore);
    EXPECT_EQ(stats.daily.at("3x3").best, Gameplay().CurrentScore);
    EXPECT_EQ(stats.daily.at("3x3").moves, 4) << "the move before the relaunch and the three after it";
    ASSERT_EQ(stats.recent.size(), 1u);
    EXPECT_EQ(stats.recent.back().moves, 4);
    EXPECT_FALSE(stats.inPlay) << "the game is over";

    // The next day's board given up for a fresh one: a relaunch then takes up no day's board.
    daily_board::SetDate("2027-01-04");
    Game().StartLevel();
    ASSERT_TRUE(Settle());
    StartDaily();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(StatsFile::Get().inPlay);
    EXPECT_EQ(StatsFile::Get().inPlay->daily, "2027-01-04");
    Game().GiveUpBoard(BoardGiveUp::Restart());
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(StatsFile::Get().inPlay);
    EXPECT_EQ(StatsFile::Get().inPlay->daily, "");
    Quit();
    StatsFile::Reset();
    Relaunch();
    EXPECT_EQ(GameStats::instance()->DailyInPlay(), "");
}

}  // namespace
