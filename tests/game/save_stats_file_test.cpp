// The stats file beside the save: a record of games that reads back as it was written, goes to disk
// with each game, and a file that is no stats record is kept aside for a fresh one, as a broken save
// is, never read as half a record.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/log.h"
#include "engine/storage/data_directory.h"
#include "engine/storage/file_io.h"
#include "engine/storage/temp_directory.h"
#include "game/persistence/player_stats.h"

using namespace game;

namespace {

// Gives each test its own data folder and an empty in-memory record. The stats live in static
// state that outlasts a test, so SetUp and TearDown both reset it; within a test, a reset stands
// in for a new run, since the next Get has to go back to the file.
class StatsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder is set before the reset and before a test touches the stats, so reads and
        // writes land in the temporary folder.
        engine::DataDirectory::SetOverride(data.Path());
        StatsFile::Reset();
        engine::Log::SetEcho(false);
        engine::Log::BeginCapture();
    }
    void TearDown() override {
        engine::Log::EndCapture();
        engine::Log::SetEcho(true);
        StatsFile::Reset();
        engine::DataDirectory::SetOverride({});
    }
    std::filesystem::path File() const { return data / "stats.json"; }

    // Outlives TearDown, so the override is lifted before the folder object is destroyed.
    storage_test::TempDirectory data;
};

// Builds a game that is not won unless the caller sets it so.
GameResult Game(const std::string& size, int moves, int score, std::int64_t highest = 16, int chain = 2) {
    GameResult game;
    game.size = size;
    game.moves = moves;
    game.score = score;
    game.highest = highest;
    game.longestChain = chain;
    return game;
}

TEST_F(StatsFileTest, EachGameIsWrittenAndReadBackByTheNextRun) {
    ASSERT_TRUE(StatsFile::Record(Game("3x3", 12, 150, 32, 3)));
    GameResult won = Game("4x4", 100, 2400, 256, 5);
    won.won = true;
    ASSERT_TRUE(StatsFile::Record(won));
    // With the two games above this makes 27, so the twenty kept are i = 5 to 24. The best score
    // is 10 * 24 = 240, past the first game's 150, while that game's 32 and chain of 3 still
    // stand.
    for (int i = 0; i < 25; ++i) ASSERT_TRUE(StatsFile::Record(Game("3x3", i, 10 * i, 8, 1)));
    // A copy, so the reset below cannot change what the reread record is compared with.
    const PlayerStats written = StatsFile::Get();

    StatsFile::Reset();
    const PlayerStats& read = StatsFile::Get();
    EXPECT_EQ(read, written);
    const PlayerStats::PerSize& small = read.sizes.at("3x3");
    EXPECT_EQ(small.played, 26);
    EXPECT_EQ(small.lost, 26);
    EXPECT_EQ(small.bestScore, 240);
    EXPECT_EQ(small.highest, 32);
    EXPECT_EQ(small.longestChain, 3);
    EXPECT_EQ(read.sizes.at("4x4"), (PlayerStats::PerSize{1, 1, 0, 2400, 256, 5}));
    // Only the last twenty stay, oldest first: the games of 5 to 24 moves.
    ASSERT_EQ(read.recent.size(), 20u);
    EXPECT_EQ(read.recent.front().moves, 5);
    EXPECT_EQ(read.recent.back().moves, 24);
    // The averages cover the kept twenty only: (5 + 24) / 2 = 14.5 moves, and ten times that in
    // score.
    EXPECT_DOUBLE_EQ(read.AverageMoves(), 14.5);
    EXPECT_DOUBLE_EQ(read.AverageScore(), 145);
}

TEST_F(StatsFileTest, AFileThatIsNoStatsRecordIsKeptAsideAndAFreshOneStarts) {
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"not JSON", "{\"sizes\": {"},
        {"not an object", "[1, 2]"},
        {"sizes of the wrong kind", "{\"sizes\": []}"},
        {"a negative count", "{\"sizes\": {\"3x3\": {\"played\": -4}}}"},
        {"a count that is text", "{\"sizes\": {\"3x3\": {\"bestScore\": \"lots\"}}}"},
        {"a recent game that is no game", "{\"recent\": [7]}"},
        {"a day's date that is a number", "{\"daily\": {\"3x3\": {\"date\": 20270103}}}"},
        {"a game in play that is no object", "{\"inPlay\": 3}"},
        {"a game in play with a negative count", "{\"inPlay\": {\"size\": \"3x3\", \"moves\": -1}}"},
        {"far too large", std::string(2u << 20, ' ')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the previous case's copy, so the comparison below can only see this case's text.
        std::filesystem::remove(data / "stats.json.bad");
        std::filesystem::remove(data / "stats.json.bad.1");
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // Get reads it.
        std::ofstream(File()) << c.text;
        StatsFile::Reset();
        // This Get does the reading, so it must come before the check for the kept copy.
        EXPECT_TRUE(StatsFile::Get().sizes.empty());
        EXPECT_EQ(engine::ReadFile(data / "stats.json.bad").value_or(""), c.text) << "kept as it was";
        bool said = false;
        for (const std::string& line : engine::Log::Captured())
            said = said || line.find("kept as stats.json.bad") != std::string::npos;
        EXPECT_TRUE(said);
        ASSERT_TRUE(StatsFile::Record(Game("3x3", 3, 30)));
        // Forces a reread, so the count of 1 comes from the file.
        StatsFile::Reset();
        EXPECT_EQ(StatsFile::Get().sizes.at("3x3").played, 1) << "the fresh record is the file now";
    }
}

}  // namespace
