// The sound of a scripted game recorded by --audio-out: a drag on a restored board sets off a chain of
// counted merges, and the recording holds the game's sound for the whole run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/storage/file_io.h"
#include "engine/storage/temp_directory.h"
#include "game/persistence/player_progress_helper.h"
#include "game/persistence/save_encoding.h"
#include "mergeline_run.h"

namespace {

using nlohmann::json;
using Columns = std::vector<std::vector<std::int64_t>>;

// A player past the tutorial with music off (the effects alone are heard), level 4 saved mid-play.
void WriteSavedLevel(const std::filesystem::path& dir, const Columns& board) {
    game::PlayerProgress record;
    record.tutorialDone = true;
    record.Level = 4;
    record.levelSaved = true;
    record.musicOn = false;
    game::LevelProgress level;
    level.LevelSize = static_cast<int>(board.size());
    for (const auto& column : board) level.Nodes.insert(level.Nodes.end(), column.begin(), column.end());
    level.ExtraMoves = 2;
    for (std::int64_t value = 2; value <= 64; value *= 2) {
        game::NodeData data;
        data.NodeType = value;
        data.NodeText = std::to_string(value);
        level.NodesData.push_back(data);
    }
    level.PossibleNodes = {2, 4};
    record.levelProgress = level;
    const std::string text = game::SaveEncoding::Encode(game::PlayerProgressHelper::ToJsonText(record));
    ASSERT_TRUE(engine::WriteFileAtomic(dir / "vexpp", text));
}

// The script is kept in the run's own folder: the tests of this file run side by side.
int RunMergeline(const std::filesystem::path& dir, const std::string& arguments, const std::string& script) {
    const std::filesystem::path input = dir / "script";
    std::ofstream(input) << script;
    const run_test::ProcessRun run = run_test::RunShell(std::string("'") + MERGELINE_EXE + "' " + arguments +
                                                        " <'" + input.string() + "' >/dev/null 2>&1");
    std::filesystem::remove(input);
    return run.exitCode;
}

// The values the merges of the run announced, in order.
std::vector<int> MergeValues(const std::filesystem::path& trace) {
    std::vector<int> values;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) {
        json object = json::parse(line, nullptr, false);
        if (object.is_object() && object.value("event", "") == "OnMergeFeedback") {
            values.push_back(object["args"][0].get<int>());
        }
    }
    return values;
}

// Little-endian 16-bit samples of a WAV whose data chunk follows the 44-byte header (as ours does).
std::vector<int> Samples(const std::string& wav) {
    std::vector<int> samples;
    for (size_t at = 44; at + 1 < wav.size(); at += 2)
        samples.push_back(static_cast<std::int16_t>(static_cast<unsigned char>(wav[at]) |
                                                    (static_cast<unsigned char>(wav[at + 1]) << 8)));
    return samples;
}

TEST(MergelineAudioOut, AChainOfMergesIsRecordedAsTheGameSoundsIt) {
    storage_test::TempDirectory data;
    // Column 2's bottom 4 dragged to its top lines up three 4s in row 2; their 8 lands on the dragged
    // piece's cell, above an 8 and beside another, so a second merge follows in the same chain.
    WriteSavedLevel(data.Path(), {{2, 16, 4}, {16, 8, 4}, {4, 16, 8}});
    const std::filesystem::path wav = data / "chain.wav", trace = data / "trace.jsonl";
    ASSERT_EQ(RunMergeline(data.Path(),
                           "--headless --seed 5 --script - --data-dir '" + data.Path().string() +
                               "' --audio-out '" + wav.string() + "' --trace '" + trace.string() + "'",
                           "drag 2 0 2 2\nsettle\nframes 30\nquit\n"),
              0);
    // MERGELINE_AUDIO names a file to keep the recording in (to listen to it or measure it).
    if (const char* keep = std::getenv("MERGELINE_AUDIO"))
        std::filesystem::copy_file(wav, keep, std::filesystem::copy_options::overwrite_existing);
    const std::vector<int> merges = MergeValues(trace);
    ASSERT_EQ(merges.size(), 2u);
    EXPECT_LT(merges[0], merges[1]) << "the chain's second merge sounds higher";

    const auto bytes = engine::ReadFile(wav);
    ASSERT_TRUE(bytes);
    ASSERT_GT(bytes->size(), 44u);
    EXPECT_EQ(bytes->substr(0, 4), "RIFF");
    EXPECT_EQ(bytes->substr(8, 4), "WAVE");
    const std::vector<int> samples = Samples(*bytes);
    // Stereo at 44100 Hz: the start-up, the drag, the chain and the 30 frames after it last over a second.
    EXPECT_GT(samples.size() / 2, 44100u);
    int loudest = 0;
    for (int s : samples) loudest = std::max(loudest, std::abs(s));
    EXPECT_GT(loudest, 1000) << "the pick-up, the jumps and the merges are heard";
}

// A recording is repeatable: the same seed gives the same sound, the music included (it must not
// start whenever its making happens to finish).
TEST(MergelineAudioOut, TheSameSeedRecordsTheSameSoundWithTheMusic) {
    std::string recorded[2];
    for (std::string& sound : recorded) {
        storage_test::TempDirectory data;
        const std::filesystem::path wav = data / "run.wav";
        ASSERT_EQ(RunMergeline(data.Path(),
                               "--headless --seed 3 --autoplay 5 --data-dir '" + data.Path().string() +
                                   "' --audio-out '" + wav.string() + "'",
                               ""),
                  0);
        const auto bytes = engine::ReadFile(wav);
        ASSERT_TRUE(bytes);
        sound = *bytes;
    }
    EXPECT_GT(recorded[0].size(), 44u);
    EXPECT_TRUE(recorded[0] == recorded[1]) << "two recordings of one seed differ";
}

}  // namespace
