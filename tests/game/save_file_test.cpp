/*
 * Sends player records through PlayerProgressHelper and checks both ends: the values that come
 * back and the bytes left on disk. FullRecord supplies a record with distinctive values, the
 * ExpectSame helpers compare two records field by field, and the small file helpers turn the save
 * back into JSON text. A read is not passive here: when the file is absent or damaged, reading
 * also writes a new save, so several tests inspect the disk right after a read with no save call
 * between. The quit time test stands apart, since it touches no file but changes the time zone of
 * the whole process and has to put it back.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/storage/base64.h"
#include "engine/storage/json.h"
#include "engine/world/font_asset.h"
#include "engine/world/material.h"
#include "game/persistence/player_progress_helper.h"
#include "game/persistence/save_encoding.h"
#include "mergeline_run.h"
#include "spine_fixture.h"

using game::LevelProgress;
using game::NodeData;
using game::PlayerProgress;
using game::PlayerProgressHelper;
using game::SaveEncoding;

namespace {

using SaveFileTest = spine_test::SpineTest;

// Every field away from its default, so a field the writer or the reader forgets shows up.
PlayerProgress FullRecord() {
    PlayerProgress p;
    p.Level = 7;
    p.globalLevelDoneCount = 12;
    p.tutorialDone = true;
    p.coins = 340;
    p.musicOn = false;
    p.sfxOn = false;
    p.hapticOn = false;
    p.appQuitTime = 1063702812.123456789;  // needs every bit of a double
    p.PlayerLevel = 4;
    p.CurrentExp = 95;
    p.level4x4Unlocked = true;
    p.finishedTutorials = 2;
    p.antiResurection = true;
    p.levelSaved = true;
    p.BestScore = 5120;
    p.showNewBestScoreOnce = true;
    LevelProgress level;
    level.LevelSize = 3;
    // Nine values go with a LevelSize of 3. The last is 2^32, which a 32-bit integer cannot hold,
    // so narrowing anywhere on the way to the file or back would change it.
    level.Nodes = {2, 4, 0, 8, 2, 2, 4, 8, 4294967296LL};
    level.ExtraMoves = -1;
    level.CurrentScore = 730;
    NodeData d;
    d.NodeType = 4294967296LL;
    // The file holds only the asset's name. The material has to be registered before the read, or
    // the name would resolve to none and the comparison would fail.
    d.NodeMeshMaterial =
        engine::MaterialLibrary::Register("SaveTest_Body", engine::Color(0.25f, 0.5f, 0.75f));
    // Four different channels reveal a swap, and none of them is exact in binary, so the text
    // written must be precise enough to give the same float again.
    d.NodeColor = engine::Color(0.1f, 0.2f, 0.3f, 0.4f);
    d.FontAsset = engine::FontLibrary::Register("SaveTest_Font", "DejaVuSans-Bold.ttf", true);
    d.FontSize = 4.9f;
    d.FontPosY = -0.04f;
    d.MergePartcileMat = engine::MaterialLibrary::Register("SaveTest_Burst", engine::Color::White());
    d.TrailMaterial = nullptr;
    d.NodeText = "4294M";
    // Every record but the largest at its defaults, apart from the value.
    NodeData two, four, eight;
    two.NodeType = 2;
    four.NodeType = 4;
    eight.NodeType = 8;
    level.NodesData = {two, four, eight, d};
    level.PossibleNodes = {2, 4, 8};
    level.MonitoredNumbers = {2};
    p.levelProgress = level;
    return p;
}

// Sizes and positions are compared with plain equality, without a tolerance: the decimal text in
// the file has to restore the very same float. Assets are compared as handles, so a read that
// resolved a name to another object would fail.
void ExpectSameNodeData(const NodeData& a, const NodeData& b) {
    EXPECT_EQ(a.NodeType, b.NodeType);
    EXPECT_EQ(a.NodeMeshMaterial, b.NodeMeshMaterial);
    EXPECT_EQ(a.NodeColor, b.NodeColor);
    EXPECT_EQ(a.FontAsset, b.FontAsset);
    EXPECT_EQ(a.FontSize, b.FontSize);
    EXPECT_EQ(a.FontPosY, b.FontPosY);
    EXPECT_EQ(a.MergePartcileMat, b.MergePartcileMat);
    EXPECT_EQ(a.TrailMaterial, b.TrailMaterial);
    EXPECT_EQ(a.NodeText, b.NodeText);
}

// The date appQuitDateTime is left out because it is not stored; FillData derives it from
// appQuitTime. An ASSERT in this helper leaves only the helper, and the calling test goes on with
// its next line.
void ExpectSameRecord(const PlayerProgress& a, const PlayerProgress& b) {
    EXPECT_EQ(a.Level, b.Level);
    EXPECT_EQ(a.globalLevelDoneCount, b.globalLevelDoneCount);
    EXPECT_EQ(a.tutorialDone, b.tutorialDone);
    EXPECT_EQ(a.coins, b.coins);
    EXPECT_EQ(a.musicOn, b.musicOn);
    EXPECT_EQ(a.sfxOn, b.sfxOn);
    EXPECT_EQ(a.hapticOn, b.hapticOn);
    EXPECT_EQ(a.appQuitTime, b.appQuitTime);  // exactly, not nearly
    EXPECT_EQ(a.PlayerLevel, b.PlayerLevel);
    EXPECT_EQ(a.CurrentExp, b.CurrentExp);
    EXPECT_EQ(a.level4x4Unlocked, b.level4x4Unlocked);
    EXPECT_EQ(a.finishedTutorials, b.finishedTutorials);
    EXPECT_EQ(a.antiResurection, b.antiResurection);
    EXPECT_EQ(a.levelSaved, b.levelSaved);
    EXPECT_EQ(a.BestScore, b.BestScore);
    EXPECT_EQ(a.showNewBestScoreOnce, b.showNewBestScoreOnce);
    // Both sides must agree on having a snapshot before either is dereferenced. After this,
    // testing one side is enough to know that both are empty.
    ASSERT_EQ(a.levelProgress.has_value(), b.levelProgress.has_value());
    if (!a.levelProgress) return;
    const LevelProgress& x = *a.levelProgress;
    const LevelProgress& y = *b.levelProgress;
    EXPECT_EQ(x.LevelSize, y.LevelSize);
    EXPECT_EQ(x.Nodes, y.Nodes);
    EXPECT_EQ(x.ExtraMoves, y.ExtraMoves);
    EXPECT_EQ(x.CurrentScore, y.CurrentScore);
    // The loop indexes both lists by the length of the first, so unequal lengths have to stop
    // here.
    ASSERT_EQ(x.NodesData.size(), y.NodesData.size());
    for (size_t i = 0; i < x.NodesData.size(); ++i) ExpectSameNodeData(x.NodesData[i], y.NodesData[i]);
    EXPECT_EQ(x.PossibleNodes, y.PossibleNodes);
    EXPECT_EQ(x.MonitoredNumbers, y.MonitoredNumbers);
}

// An unreadable file becomes a visible marker instead of an empty string, which keeps it distinct
// from a file that exists but is empty.
std::string FileText(const std::filesystem::path& path) {
    return engine::ReadFile(path).value_or("<missing>");
}

std::string DecodedFile(const std::filesystem::path& path) {
    return SaveEncoding::Decode(FileText(path));
}

// The standard tool, as someone inspecting a player's file would use it.
std::string DecodeWithBase64Tool(const std::filesystem::path& path) {
    // The quotes keep a path with spaces as one shell argument; a path containing a single quote
    // would break the command.
    const run_test::ProcessRun run = run_test::RunShell("base64 -d '" + path.string() + "'");
    return run.exitCode == 0 ? run.output : "<base64 failed>";
}

// The ordered JSON type is essential: it iterates in the order of the text, while the default
// nlohmann type sorts its keys and would hide a change of order.
std::vector<std::string> Keys(const nlohmann::ordered_json& object) {
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
    return keys;
}

}  // namespace

TEST_F(SaveFileTest, WriteThenReadKeepsEveryField) {
    const PlayerProgress written = FullRecord();
    ASSERT_TRUE(PlayerProgressHelper::SavePlayerProgress(written));
    const PlayerProgress read = PlayerProgressHelper::ReadPlayerProgress();
    ExpectSameRecord(written, read);
    // A file that reads in full must not be set aside.
    EXPECT_FALSE(std::filesystem::exists(data / "vexpp.bad"));

    // Base64 wrapped into lines (as the standard tool writes it) reads the same.
    std::string wrapped = FileText(SaveFile());
    // Lines of 76 characters, the first break at index 76. That break shifts the rest by one, so
    // the next line fills 77 to 152 and its break goes to 153, hence the step of 77. Text ending
    // exactly at a line's end gets no break here, only the final one added below.
    for (size_t at = 76; at < wrapped.size(); at += 77) wrapped.insert(at, "\n");
    ASSERT_TRUE(engine::WriteFileAtomic(SaveFile(), wrapped + "\n"));
    ExpectSameRecord(written, PlayerProgressHelper::ReadPlayerProgress());
}

TEST_F(SaveFileTest, FileIsBase64OfCompactJsonWithKeysInDeclarationOrder) {
    ASSERT_TRUE(PlayerProgressHelper::SavePlayerProgress(FullRecord()));
    const std::string raw = FileText(SaveFile());
    EXPECT_EQ(raw.find_first_of("\r\n "), std::string::npos) << "one line of Base64, nothing else";

    // Decoding outside the game's own code matters: an encoder and decoder sharing the same
    // deviation from standard Base64 would still agree with each other.
    const std::string text = DecodeWithBase64Tool(SaveFile());
    auto json = engine::ParseOrderedJson(text);
    ASSERT_TRUE(json) << text;
    EXPECT_EQ(engine::JsonDump(*json), text) << "compact: no white space between tokens";
    EXPECT_EQ(Keys(*json),
              (std::vector<std::string>{"Level", "globalLevelDoneCount", "tutorialDone", "coins", "musicOn",
                                        "sfxOn", "hapticOn", "appQuitTime", "PlayerLevel", "CurrentExp",
                                        "level4x4Unlocked", "finishedTutorials", "antiResurection",
                                        "levelSaved", "levelProgress", "BestScore", "showNewBestScoreOnce"}))
        << "appQuitDateTime is never written";
    const auto& level = (*json)["levelProgress"];
    EXPECT_EQ(Keys(level), (std::vector<std::string>{"LevelSize", "Nodes", "ExtraMoves", "CurrentScore",
                                                     "NodesData", "PossibleNodes", "MonitoredNumbers"}));
    // The first piece is at its defaults apart from its value, so finding every key in it shows
    // that default fields are written too.
    const auto& record = level["NodesData"][0];
    EXPECT_EQ(Keys(record),
              (std::vector<std::string>{"NodeType", "NodeMeshMaterial", "NodeColor", "FontAsset", "FontSize",
                                        "FontPosY", "MergePartcileMat", "TrailMaterial", "NodeText"}));
    EXPECT_EQ(Keys(record["NodeColor"]), (std::vector<std::string>{"r", "g", "b", "a"}));
    // Assets by name, none as null; floats as their shortest text.
    EXPECT_NE(text.find("\"NodeMeshMaterial\":\"SaveTest_Body\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"TrailMaterial\":null"), std::string::npos) << text;
    // Widening 4.9f to double before printing would give 4.900000095367432, so this pins the
    // shortest text that still identifies the float.
    EXPECT_NE(text.find("\"FontSize\":4.9,\"FontPosY\":-0.04,"), std::string::npos) << text;
    EXPECT_NE(text.find("{\"r\":0.1,\"g\":0.2,\"b\":0.3,\"a\":0.4}"), std::string::npos) << text;
    // The trailing comma pins the end of the number, ruling out a fraction or an exponent after
    // these digits.
    EXPECT_NE(text.find("\"NodeType\":4294967296,"), std::string::npos) << text;

    PlayerProgress none;
    EXPECT_NE(PlayerProgressHelper::ToJsonText(none).find("\"levelProgress\":null"), std::string::npos);
}

TEST_F(SaveFileTest, FirstLaunchWritesAFreshRecordOfDefaults) {
    ASSERT_FALSE(std::filesystem::exists(SaveFile()));
    // This read is what creates the file checked below.
    const PlayerProgress read = PlayerProgressHelper::ReadPlayerProgress();
    ExpectSameRecord(read, PlayerProgress{});
    EXPECT_EQ(DecodedFile(SaveFile()), PlayerProgressHelper::ToJsonText(PlayerProgress{}));
}

TEST_F(SaveFileTest, UnreadableFileGivesAFreshRecordAndIsKeptAsBad) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Each case gets further than the one before: no content, characters outside the Base64
    // alphabet, broken JSON, valid JSON of the wrong kind, and a proper object whose string holds
    // invalid bytes.
    const Case cases[] = {
        {"empty file", ""},
        {"not Base64", "this is ~not~ Base64!"},
        {"Base64 of text that is not JSON", engine::Base64Encode("{\"Level\": 3,")},
        {"Base64 of JSON that is not an object", engine::Base64Encode("[1, 2, 3]")},
        {"Base64 of bytes that are not UTF-8", engine::Base64Encode("{\"NodeText\":\"\xff\xfe\"}")},
    };
    // The cases share one data directory, so from the second on a vexpp.bad already exists, and
    // the name must end up with the newest bytes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(engine::WriteFileAtomic(SaveFile(), c.bytes));
        engine::Log::BeginCapture();
        const PlayerProgress read = PlayerProgressHelper::ReadPlayerProgress();
        const auto lines = engine::Log::EndCapture();
        ExpectSameRecord(read, PlayerProgress{});
        EXPECT_EQ(FileText(data / "vexpp.bad"), c.bytes) << "the old file is kept whole";
        EXPECT_EQ(DecodedFile(SaveFile()), PlayerProgressHelper::ToJsonText(PlayerProgress{}));
        // Exactly one line is expected per damaged file, and it has to name the copy so that the
        // player's data can be found. The assert also guards the index below.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("vexpp.bad"), std::string::npos) << lines[0];
    }
}

TEST_F(SaveFileTest, WrongTypedFieldsReadAsDefaultsAndTheRestIsKept) {
    engine::MaterialLibrary::Register("SaveTest_Known", engine::Color::Black());
    // Good and bad fields are mixed at every depth, in the record, the snapshot, the piece and its
    // colour, so a fallback that also dropped its neighbours would be noticed.
    const std::string text = R"({
        "Level": "seven", "BestScore": 42, "tutorialDone": 1, "coins": 5000000000, "sfxOn": false,
        "appQuitTime": "yesterday", "someFutureField": [1, 2],
        "levelProgress": {
            "Nodes": [2, "x", 4], "ExtraMoves": -1, "CurrentScore": 12.5, "PossibleNodes": [2, 4],
            "NodesData": [{"NodeType": 8, "FontSize": "big", "FontPosY": -0.03,
                           "NodeMeshMaterial": "SaveTest_Known", "TrailMaterial": "SaveTest_NoSuchMaterial",
                           "NodeColor": {"r": 0.5, "g": "green"}, "NodeText": 8}]
        }
    })";
    ASSERT_TRUE(engine::WriteFileAtomic(SaveFile(), SaveEncoding::Encode(text)));
    const PlayerProgress read = PlayerProgressHelper::ReadPlayerProgress();

    EXPECT_EQ(read.Level, 0);
    EXPECT_EQ(read.BestScore, 42);
    // The number 1 is not accepted as true.
    EXPECT_FALSE(read.tutorialDone);
    EXPECT_EQ(read.coins, 0) << "out of the int32 range";
    EXPECT_FALSE(read.sfxOn);
    EXPECT_EQ(read.appQuitTime, 0);
    ASSERT_TRUE(read.levelProgress);
    const LevelProgress& level = *read.levelProgress;
    // Skipping the bad entry of [2, "x", 4] would give [2, 4] and move the 4 from the third cell
    // to the second.
    EXPECT_TRUE(level.Nodes.empty()) << "a list with a bad entry reads as empty, never shifted";
    EXPECT_EQ(level.ExtraMoves, -1);
    // A score of 12.5 is refused, not rounded to 12.
    EXPECT_EQ(level.CurrentScore, 0);
    EXPECT_EQ(level.PossibleNodes, (std::vector<std::int64_t>{2, 4}));
    ASSERT_EQ(level.NodesData.size(), 1u);
    const NodeData& d = level.NodesData[0];
    EXPECT_EQ(d.NodeType, 8);
    EXPECT_EQ(d.FontSize, 2.f);
    EXPECT_EQ(d.FontPosY, -0.03f);
    EXPECT_EQ(d.NodeMeshMaterial, engine::MaterialLibrary::Find("SaveTest_Known"));
    EXPECT_EQ(d.TrailMaterial, nullptr) << "a name that no longer resolves reads as none";
    // Channels fall back one by one: r is read, g has the wrong type, b and a are absent, and
    // those three become 1.
    EXPECT_EQ(d.NodeColor, engine::Color(0.5f, 1, 1, 1));
    EXPECT_EQ(d.NodeText, "");
    // What did not read is lost from the record, not from the disk: the file is kept whole aside,
    // and the save holds the record as it was played.
    EXPECT_EQ(FileText(data / "vexpp.bad"), SaveEncoding::Encode(text));
    EXPECT_EQ(PlayerProgressHelper::State().keptAside, data / "vexpp.bad");
    EXPECT_EQ(DecodedFile(SaveFile()), PlayerProgressHelper::ToJsonText(read));
}

TEST_F(SaveFileTest, NoSnapshotReadsAlikeAsNullAsAnObjectOfDefaultsAndAsNoKey) {
    // Each form carries its own trailing comma, so that the empty one also leaves valid JSON when
    // spliced between the fixed parts.
    const char* forms[] = {
        R"("levelProgress":null,)",
        R"("levelProgress":{},)",
        (R"("levelProgress":{"LevelSize":0,"Nodes":[],"ExtraMoves":0,"CurrentScore":0,"NodesData":[],)"
         R"("PossibleNodes":[],"MonitoredNumbers":[]},)"),
        "",
    };
    for (const char* form : forms) {
        SCOPED_TRACE(form);
        const std::string text =
            std::string(R"({"Level":5,"tutorialDone":true,"levelSaved":true,)") + form + R"("BestScore":40})";
        const auto read = PlayerProgressHelper::FromJsonText(text);
        ASSERT_TRUE(read);
        // The levelSaved flag is true in every form, so the flag alone must not conjure up a
        // snapshot.
        EXPECT_FALSE(read->levelProgress);
        EXPECT_EQ(read->BestScore, 40);
    }
    const auto kept = PlayerProgressHelper::FromJsonText(R"({"levelProgress":{"ExtraMoves":-1}})");
    ASSERT_TRUE(kept && kept->levelProgress) << "one field away from its default is a snapshot";
    EXPECT_EQ(kept->levelProgress->ExtraMoves, -1);
}

TEST_F(SaveFileTest, FailedWriteLeavesThePreviousRecordWhole) {
    PlayerProgress first;
    first.BestScore = 100;
    ASSERT_TRUE(PlayerProgressHelper::SavePlayerProgress(first));
    PlayerProgress second = FullRecord();
    // The failure is armed for the next atomic write, so it must come after the first save has
    // succeeded and directly before the second.
    engine::testing::FailNextAtomicWriteAfter(10);
    engine::Log::BeginCapture();
    EXPECT_FALSE(PlayerProgressHelper::SavePlayerProgress(second));
    engine::Log::EndCapture();
    // The second record has a BestScore of 5120, so 100 can only come from the first file.
    EXPECT_EQ(PlayerProgressHelper::ReadPlayerProgress().BestScore, 100);
}

TEST(QuitTime, MinutesSinceYearOneRoundTripThroughTheCalendar) {
    const char* oldTz = std::getenv("TZ");
    // The value is copied because the pointer from getenv may no longer be valid once setenv has
    // run. Afterwards oldTz serves only to tell whether the variable was set.
    const std::string saved = oldTz ? oldTz : "";
    setenv("TZ", "UTC", 1);
    tzset();
    using namespace std::chrono;
    // 719162 days lie between 1 January of year 1 and 1 January 1970.
    const auto epoch = system_clock::time_point{};
    EXPECT_DOUBLE_EQ(game::MinutesSinceYearOne(epoch), 719162.0 * 1440.0);
    // 30000 milliseconds are half a minute, so fractions of a minute have to survive: 90 + 0.5.
    EXPECT_DOUBLE_EQ(game::MinutesSinceYearOne(epoch + minutes(90) + milliseconds(30000)),
                     719162.0 * 1440.0 + 90.5);

    PlayerProgress p;
    p.appQuitTime = game::MinutesSinceYearOne(sys_days(year(2024) / March / 5) + hours(13) + minutes(7));
    p.FillData();
    // With the zone fixed to UTC, local time equals system time, and the expected date can be
    // built without an offset.
    EXPECT_EQ(p.appQuitDateTime,
              game::DateTime(local_days(year(2024) / March / 5).time_since_epoch() + hours(13) + minutes(7)));
    p.appQuitTime = 1e300;  // a tampered file must not overflow the timestamp
    p.FillData();
    EXPECT_EQ(p.appQuitDateTime, game::YearOne());

    // An unset TZ and an empty one mean different things to the C library, so an unset one is
    // removed again. The checks above are EXPECTs, which do not return, so a failed one still
    // reaches this.
    if (oldTz)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}
