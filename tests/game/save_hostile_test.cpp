// Saves the game did not write: a field it cannot take, a number written another way, a piece table
// that is no table, a file far too large. Whatever the file holds, the game plays (input opens, moves
// are made), nothing the file held is lost (a bad copy keeps its bytes), and the copy stays there
// over the starts that follow.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/storage/file_io.h"
#include "engine/storage/temp_directory.h"
#include "game/persistence/player_progress_helper.h"
#include "game/persistence/save_codec.h"
#include "game/persistence/save_encoding.h"
#include "mergeline_run.h"

using game::SaveCodec;
using game::SaveEncoding;
using run_test::ProcessRun;
using run_test::RunMergeline;

namespace {

// A level in progress the game could have written, with `field` ("Key": value, as JSON text) put
// in the record and `snapshotField` in its snapshot, each in place of the field of that key.
std::string Record(const std::string& field = "", const std::string& snapshotField = "") {
    // Five pieces with the values 2, 4, 8, 16 and 32, named Light_Piece_01 to Light_Piece_05. They
    // cover every value in Nodes below; a board value without a table entry would cost the record
    // its snapshot.
    nlohmann::ordered_json table = nlohmann::ordered_json::array();
    for (int i = 1; i <= 5; ++i)
        table.push_back({{"NodeType", std::int64_t{1} << i},
                         {"NodeMeshMaterial", "Light_Piece_0" + std::to_string(i)},
                         {"FontAsset", "Light_PieceFont"},
                         {"NodeText", std::to_string(1 << i)}});
    nlohmann::ordered_json snapshot = {{"LevelSize", 3},
                                       {"Nodes", {16, 4, 2, 8, 8, 32, 32, 16, 2}},
                                       {"ExtraMoves", 3},
                                       {"CurrentScore", 40},
                                       {"NodesData", table},
                                       {"PossibleNodes", {2, 4, 8}},
                                       {"MonitoredNumbers", nlohmann::ordered_json::array()}};
    nlohmann::ordered_json record = {
        {"Level", 6},         {"globalLevelDoneCount", 9}, {"tutorialDone", true},
        {"PlayerLevel", 3},   {"CurrentExp", 10},          {"level4x4Unlocked", true},
        {"levelSaved", true}, {"levelProgress", nullptr},  {"BestScore", 777}};
    // Assigning to an existing key replaces the value in place, and a new key goes to the end.
    // Parsing keeps the kind of number: 6.0 and 4e1 stay floating point and are dumped as 6.0 and
    // 40.0, so the reader really meets a fraction. A malformed pair throws from parse.
    auto put = [](nlohmann::ordered_json& object, const std::string& pair) {
        if (pair.empty()) return;
        const auto one = nlohmann::ordered_json::parse("{" + pair + "}");
        for (auto it = one.begin(); it != one.end(); ++it) object[it.key()] = it.value();
    };
    // The order matters. The snapshot is patched before it is copied into the record, and the
    // record is patched last, so a field such as "levelProgress": 5 can replace the whole
    // snapshot.
    put(snapshot, snapshotField);
    record["levelProgress"] = snapshot;
    put(record, field);
    return record.dump();
}

// Matches by prefix, because a copy may carry a suffix after vexpp.bad. Directory order is
// unspecified, so comparing two results is reliable only while there is at most one copy, which
// the caller asserts first.
std::vector<std::string> BadCopies(const std::filesystem::path& data) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(data))
        if (entry.path().filename().string().rfind("vexpp.bad", 0) == 0)
            names.push_back(entry.path().filename().string());
    return names;
}

const std::string kMaxInt64 = std::to_string(std::numeric_limits<std::int64_t>::max());
const std::string kMinInt64 = std::to_string(std::numeric_limits<std::int64_t>::min());

// One damaged or unusual record as plain JSON. The codec test reads the text directly, and the
// test that starts the game encodes it into a file first, so an entry added to the table is
// covered by both.
struct TextCase {
    const char* what;
    std::string text;
    bool whole;  // every field read: no fallback, no bad copy
    // Empty for cases without details to verify. Calling an empty std::function throws, so it has
    // to be tested before use.
    std::function<void(const game::PlayerProgress&)> check = {};
};

const std::vector<TextCase>& TextCases() {
    // Built on the first call and shared by both tests. The cases turn on fine differences: 2^62 +
    // 1 is not a power of two, while a table with only 2^62 leaves the board's values 2 to 32
    // without entries. The case with null and unknown material names lists all five board values,
    // so nothing but the names is unusual, and those do not count as a fallback.
    static const std::vector<TextCase> cases = {
        {"as the game writes it", Record(), true,
         [](const game::PlayerProgress& p) {
             EXPECT_EQ(p.Level, 6);
             ASSERT_TRUE(p.levelProgress);
             EXPECT_EQ(p.levelProgress->NodesData.size(), 5u);
         }},
        {"a whole number with a fraction", Record(R"("Level": 6.0)", R"("CurrentScore": 4e1)"), true,
         [](const game::PlayerProgress& p) {
             EXPECT_EQ(p.Level, 6);
             ASSERT_TRUE(p.levelProgress);
             // Without the exponent being understood, the score would fall back to 0 instead of
             // 40.
             EXPECT_EQ(p.levelProgress->CurrentScore, 40);
         }},
        {"a level as text", Record(R"("Level": "5")"), false},
        {"a level with a fraction", Record(R"("Level": 5.5)"), false},
        {"a negative level", Record(R"("Level": -1)"), false},
        {"a level at the int32 limit", Record(R"("Level": 2147483647)"), false},
        {"a level of 1e300", Record(R"("Level": 1e300)"), false},
        {"a level of 2^63", Record(R"("Level": 9223372036854775808)"), false},
        {"a level of -2^63", Record(R"("Level": )" + kMinInt64), false},
        {"a best score of 2^63-1", Record(R"("BestScore": )" + kMaxInt64), false},
        {"a negative player level", Record(R"("PlayerLevel": -5)"), false},
        {"negative experience", Record(R"("CurrentExp": -100)"), false},
        {"a snapshot that is a number", Record(R"("levelProgress": 5)"), false,
         [](const game::PlayerProgress& p) {
             EXPECT_FALSE(p.levelProgress);
             EXPECT_EQ(p.BestScore, 777) << "the rest is kept";
         }},
        {"a table that is an object", Record("", R"("NodesData": {})"), false},
        {"a piece of value 0", Record("", R"("NodesData": [{"NodeType": 0}, {"NodeType": 2}])"), false},
        {"a negative piece value", Record("", R"("NodesData": [{"NodeType": -4}])"), false},
        {"a piece value of 2^62 + 1", Record("", R"("NodesData": [{"NodeType": 4611686018427387905}])"),
         false},
        {"a piece value of 2^63-1", Record("", R"("NodesData": [{"NodeType": )" + kMaxInt64 + "}]"), false},
        {"a value twice", Record("", R"("NodesData": [{"NodeType": 2}, {"NodeType": 2}])"), false},
        {"a table without the board's values",
         Record("", R"("NodesData": [{"NodeType": 4611686018427387904}])"), false,
         [](const game::PlayerProgress& p) {
             EXPECT_FALSE(p.levelProgress) << "no snapshot: a fresh board";
             EXPECT_EQ(p.Level, 6) << "the rest is kept";
         }},
        {"material names that are null or unknown",
         Record(
             "",
             R"("NodesData": [{"NodeType": 2, "NodeMeshMaterial": null}, {"NodeType": 4, )"
             R"("NodeMeshMaterial": "No_Such_Material"}, {"NodeType": 8}, {"NodeType": 16}, {"NodeType": 32}])"),
         true},
    };
    return cases;
}

}  // namespace

TEST(SaveHostile, FieldsTheGameCannotTakeAreCountedAndTheRestIsRead) {
    for (const TextCase& c : TextCases()) {
        SCOPED_TRACE(c.what);
        engine::Log::BeginCapture();
        const auto read = SaveCodec::FromJsonText(c.text);
        // The capture ends before the first assert, which could otherwise leave the test with
        // logging still captured.
        const auto lines = engine::Log::EndCapture();
        ASSERT_TRUE(read) << c.text;
        // Fallbacks and log lines must be absent exactly when the case is whole, so a needless
        // fallback fails just as a silent one does.
        EXPECT_EQ(read->fallbacks == 0, c.whole) << c.text;
        EXPECT_EQ(lines.empty(), c.whole) << (lines.empty() ? "" : lines[0]);
        if (!c.whole) {
            EXPECT_EQ(lines.size(), static_cast<size_t>(read->fallbacks)) << "one line each";
        }
        if (c.check) c.check(read->record);
    }
}

// Each start from the file: the built-in player makes its moves (no board keeps input locked), the
// exit code is clean, the file's bytes are kept aside when something in it was lost, and a second
// start neither loses that copy nor makes another.
TEST(SaveHostile, EveryKindOfHostileSavePlaysAndKeepsWhatItCannotRead) {
    struct FileCase {
        std::string what;
        std::function<void(const std::filesystem::path&)> make;
        bool keptAside;
    };
    std::vector<FileCase> cases;
    for (const TextCase& c : TextCases()) {
        // The lambda takes the bytes by value because this string is gone by the time the file is
        // made in the second loop.
        const std::string bytes = SaveEncoding::Encode(c.text);
        cases.push_back({c.what,
                         [bytes](const std::filesystem::path& p) { engine::WriteFileAtomic(p, bytes); },
                         !c.whole});
    }
    // The sizes are 16 MiB plus one byte, 16777217, and 100 GiB.
    for (const std::uint64_t size : {(std::uint64_t{16} << 20) + 1, std::uint64_t{100} << 30})
        cases.push_back({"a file of " + std::to_string(size) + " bytes",
                         [size](const std::filesystem::path& p) {
                             // Extending an empty file with ftruncate writes no data. On a file
                             // system with sparse files, even 100 GiB takes almost no space, and
                             // its content reads as zero bytes.
                             const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                             ASSERT_GE(fd, 0);
                             ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(size)), 0);
                             ::close(fd);
                         },
                         true});
    cases.push_back(
        {"not Base64", [](const std::filesystem::path& p) { engine::WriteFileAtomic(p, "~~~"); }, true});

    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new directory for each case keeps one case's bad copy out of the next one's count.
        storage_test::TempDirectory data;
        c.make(data / "vexpp");
        // Taken before the first start, because the game then puts its own save under this name.
        const auto size = std::filesystem::file_size(data / "vexpp");
        const std::string args =
            "--headless --seed 1 --autoplay 6 --games 50 --data-dir '" + data.Path().string() + "'";
        const ProcessRun first = RunMergeline(args);
        EXPECT_EQ(first.exitCode, 0) << first.output;
        EXPECT_NE(first.output.find(R"("autoplay":"moves")"), std::string::npos) << first.output;
        EXPECT_EQ(first.output.find("not settled"), std::string::npos) << first.output;
        // The undefined behaviour sanitizer prints this text and by default lets the program carry
        // on, so the exit code alone would not reveal it.
        EXPECT_EQ(first.output.find("runtime error"), std::string::npos) << first.output;
        const std::vector<std::string> kept = BadCopies(data.Path());
        ASSERT_EQ(kept.size(), c.keptAside ? 1u : 0u) << first.output;
        if (c.keptAside) {
            // Comparing sizes keeps the check cheap even for the 100 GiB file.
            EXPECT_EQ(std::filesystem::file_size(data / kept[0]), size) << "the bytes as they were";
        }
        const auto saved = engine::ReadFile(data / "vexpp");
        ASSERT_TRUE(saved);
        const auto record = SaveCodec::FromFileContent(*saved);
        ASSERT_TRUE(record) << "the game wrote a record";
        // A save that still needed a fallback would be set aside again at the next start, and
        // copies would pile up.
        EXPECT_EQ(record->fallbacks, 0) << "and one it reads whole";

        // The arguments are the same as before, so the only difference is what the first run left
        // in the directory. An unchanged list of copies shows that none was removed, renamed or
        // added.
        const ProcessRun second = RunMergeline(args);
        EXPECT_EQ(second.exitCode, 0) << second.output;
        EXPECT_EQ(BadCopies(data.Path()), kept) << second.output;
        EXPECT_EQ(second.output.find("save file:"), std::string::npos) << second.output;
    }
}
