// What one start reads from a save must be what the next start reads after it is written back.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/log.h"
#include "engine/storage/file_io.h"
#include "engine/storage/temp_directory.h"
#include "game/persistence/player_progress_helper.h"
#include "game/persistence/save_encoding.h"
#include "mergeline_run.h"
#include "spine_fixture.h"

using game::PlayerProgress;
using game::PlayerProgressHelper;
using game::SaveEncoding;

namespace {

using SaveFileRoundTripTest = spine_test::SpineTest;

// A record whose float fields all hold `number` (as JSON text).
std::string RecordWithFloats(const std::string& number) {
    return R"({"levelProgress": {"NodesData": [{"NodeType": 2, "FontSize": )" + number + R"(, "FontPosY": )" +
           number + R"(, "NodeColor": {"r": )" + number + R"(, "g": 0.5}}]}})";
}

struct FloatCase {
    const char* number;
    bool kept;      // false: it reads as the field's default (and is logged)
    float asFloat;  // when kept
};

// Every 32-bit count of the record at `count`, with a level in progress.
std::string RecordWithCounts(std::int64_t count) {
    const std::string n = std::to_string(count);
    return R"({"Level": )" + n + R"(, "globalLevelDoneCount": )" + n +
           R"(, "tutorialDone": true, "coins": )" + n + R"(, "PlayerLevel": )" + n + R"(, "CurrentExp": )" +
           n + R"(, "finishedTutorials": 2, "BestScore": )" + n +
           R"(, "levelSaved": true, "levelProgress": {"LevelSize": 3, "Nodes": [2, 4, 8, 2, 4, 8, 4, 8, 2],
           "ExtraMoves": )" +
           n + R"(, "CurrentScore": )" + n + R"(, "NodesData": [{"NodeType": 2}, {"NodeType": 4},
           {"NodeType": 8}], "PossibleNodes": [2, 4], "MonitoredNumbers": []}})";
}

struct CountCase {
    std::int64_t count;
    bool kept;
};

const CountCase kCountCases[] = {
    {std::numeric_limits<std::int32_t>::max(), false},
    {std::numeric_limits<std::int32_t>::min(), false},
    {1'000'000'001, false},
    {-1'000'000'001, false},
    {1'000'000'000, true},
    {-1'000'000'000, true},
};

}  // namespace

TEST_F(SaveFileRoundTripTest, CountsBeyondABillionReadAsDefaults) {
    for (const auto& c : kCountCases) {
        SCOPED_TRACE(c.count);
        engine::Log::BeginCapture();
        const auto read = PlayerProgressHelper::FromJsonText(RecordWithCounts(c.count));
        const bool logged = engine::Log::Contains("CurrentScore is beyond");
        engine::Log::EndCapture();
        ASSERT_TRUE(read && read->levelProgress);
        const std::int64_t expected = c.kept ? c.count : 0;
        for (std::int32_t field : {read->globalLevelDoneCount, read->coins, read->BestScore,
                                   read->levelProgress->ExtraMoves, read->levelProgress->CurrentScore})
            EXPECT_EQ(field, expected);
        // Levels and experience never go below 0.
        for (std::int32_t field : {read->Level, read->PlayerLevel, read->CurrentExp})
            EXPECT_EQ(field, expected < 0 ? 0 : expected);
        EXPECT_EQ(read->finishedTutorials, 2) << "the other fields are kept";
        EXPECT_EQ(logged, !c.kept);
    }
}

// The game counts on from what it read: a level started, a score added, the next level's number. From
// a save at the int32 limit each of these overflowed (the sanitizers of the dev build stop the run).
TEST(SaveFileStart, TheGamePlaysOnFromASaveWithExtremeCounts) {
    for (const auto& c : kCountCases) {
        SCOPED_TRACE(c.count);
        storage_test::TempDirectory data;
        ASSERT_TRUE(engine::WriteFileAtomic(data / "vexpp", SaveEncoding::Encode(RecordWithCounts(c.count))));
        const run_test::ProcessRun run = run_test::RunMergeline(
            "--headless --seed 1 --autoplay 3 --data-dir '" + data.Path().string() + "'");
        ASSERT_NE(run.exitCode, -1) << run.output;
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(run.output.find("runtime error"), std::string::npos) << run.output;
    }
}

TEST_F(SaveFileRoundTripTest, FloatFieldsOutsideTheFloatRangeReadAsDefaultsAndStayStableAcrossStarts) {
    const FloatCase cases[] = {
        {"1e39", false, 0},
        {"-2e200", false, 0},
        {"3.4028235677973366e38", false, 0},  // the first double that rounds to infinity
        {"3.4028234663852886e38", true, FLT_MAX},
        {"3.4028235e38", true, FLT_MAX},  // how FLT_MAX is written
        {"-3.4028235e38", true, -FLT_MAX},
        {"1e-45", true, 1e-45f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        ASSERT_TRUE(engine::WriteFileAtomic(SaveFile(), SaveEncoding::Encode(RecordWithFloats(c.number))));
        engine::Log::BeginCapture();
        const PlayerProgress first = PlayerProgressHelper::ReadPlayerProgress();
        const bool logged = engine::Log::Contains("FontSize has the wrong type");
        engine::Log::EndCapture();
        ASSERT_TRUE(first.levelProgress && first.levelProgress->NodesData.size() == 1);
        const auto& d = first.levelProgress->NodesData[0];
        EXPECT_EQ(d.FontSize, c.kept ? c.asFloat : game::NodeData{}.FontSize);
        EXPECT_EQ(d.FontPosY, c.kept ? c.asFloat : game::NodeData{}.FontPosY);
        EXPECT_EQ(d.NodeColor.r, c.kept ? c.asFloat : 1.f);
        EXPECT_EQ(d.NodeColor.g, 0.5f);
        EXPECT_EQ(logged, !c.kept);

        const std::string written = PlayerProgressHelper::ToJsonText(first);
        ASSERT_TRUE(PlayerProgressHelper::SavePlayerProgress(first));
        const PlayerProgress second = PlayerProgressHelper::ReadPlayerProgress();
        EXPECT_EQ(PlayerProgressHelper::ToJsonText(second), written);
    }
}
