// --replay and --replay-out on the command line: a game the built-in player recorded replays to the
// same end on its own scratch data (the player's save is left alone), a damaged code or a file that
// holds none is refused with the reason and exit code 2.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/storage/file_io.h"
#include "engine/storage/temp_directory.h"
#include "mergeline_run.h"

namespace {

using run_test::RunMergeline;

std::string Quoted(const std::filesystem::path& p) {
    return "'" + p.string() + "'";
}

TEST(CliReplay, ARecordedGameReplaysToTheSameEndWithoutTouchingTheSave) {
    storage_test::TempDirectory data;
    const std::filesystem::path code = data.Path() / "game.replay";
    // The tutorial and three games on 3x3; the code is the last game's.
    const auto recorded =
        RunMergeline("--headless --seed 7 --board 3x3 --autoplay 300 --games 4 --data-dir " +
                     Quoted(data.Path()) + " --replay-out " + Quoted(code));
    ASSERT_EQ(recorded.exitCode, 0) << recorded.output;
    const std::optional<std::string> save = engine::ReadFile(data.Path() / "vexpp");
    ASSERT_TRUE(save);

    const auto replayed = RunMergeline("--headless --replay " + Quoted(code));
    EXPECT_EQ(replayed.exitCode, 0) << replayed.output;
    EXPECT_NE(replayed.output.find("\"replay\":\"same\""), std::string::npos) << replayed.output;
    // The code itself (not the file) and a link holding it are taken too.
    const std::string text = *engine::ReadFile(code);
    const auto fromLink = RunMergeline(
        "--headless --replay 'http://127.0.0.1:8000/?replay=" + text.substr(0, text.size() - 1) + "'");
    EXPECT_NE(fromLink.output.find("\"replay\":\"same\""), std::string::npos) << fromLink.output;
    EXPECT_EQ(engine::ReadFile(data.Path() / "vexpp"), save) << "a replay wrote into the player's data";
    // Pointed at the player's data directory, the replay still plays on its own and leaves the save,
    // its backup and the preferences as they were.
    const std::optional<std::string> backup = engine::ReadFile(data.Path() / "vexpp.bak");
    const std::optional<std::string> preferences = engine::ReadFile(data.Path() / "prefs.json");
    const auto inData =
        RunMergeline("--headless --replay " + Quoted(code) + " --data-dir " + Quoted(data.Path()));
    EXPECT_EQ(inData.exitCode, 0) << inData.output;
    EXPECT_NE(inData.output.find("\"replay\":\"same\""), std::string::npos) << inData.output;
    EXPECT_EQ(engine::ReadFile(data.Path() / "vexpp"), save) << "a replay wrote over the save in --data-dir";
    EXPECT_EQ(engine::ReadFile(data.Path() / "vexpp.bak"), backup);
    EXPECT_EQ(engine::ReadFile(data.Path() / "prefs.json"), preferences);
}

TEST(CliReplay, ALaterGameOfARunBegunPastTheTutorialReplaysToTheSameEnd) {
    // After a game on 4x4 the board's panels are shown again and so hear a merge after the sound
    // does: the later games draw a merge's sound and sparks in another order than a fresh scene.
    storage_test::TempDirectory data;
    const auto pastTutorial = RunMergeline(
        "--headless --seed 7 --board 3x3 --autoplay 300 --games 2 --data-dir " + Quoted(data.Path()));
    ASSERT_EQ(pastTutorial.exitCode, 0) << pastTutorial.output;
    const std::filesystem::path code = data.Path() / "game.replay";
    const auto recorded =
        RunMergeline("--headless --seed 3 --board 4x4 --autoplay 300 --games 3 --data-dir " +
                     Quoted(data.Path()) + " --replay-out " + Quoted(code));
    ASSERT_EQ(recorded.exitCode, 0) << recorded.output;
    const auto replayed = RunMergeline("--headless --replay " + Quoted(code));
    EXPECT_EQ(replayed.exitCode, 0) << replayed.output;
    EXPECT_NE(replayed.output.find("\"replay\":\"same\""), std::string::npos) << replayed.output;
}

TEST(CliReplay, ADamagedCodeOrAFileWithoutOneIsRefusedWithTheReason) {
    storage_test::TempDirectory data;
    const std::filesystem::path notACode = data.Path() / "notes.txt";
    ASSERT_TRUE(engine::WriteFileAtomic(notACode, "shopping list\n"));
    struct Case {
        std::string argument, says;
    };
    const Case cases[] = {
        {"ml1AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", "checksum does not match"},
        {"ml1***", "characters no code has"},
        {Quoted(notACode), "not a replay code"},
        {"hello", "not a replay code"},
    };
    for (const Case& c : cases) {
        const auto run = RunMergeline("--headless --replay " + c.argument);
        EXPECT_EQ(run.exitCode, 2) << c.argument << ": " << run.output;
        EXPECT_NE(run.output.find("--replay: "), std::string::npos) << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << c.argument << ": " << run.output;
    }
    const auto both = RunMergeline("--headless --autoplay 3 --replay ml1AAAA");
    EXPECT_EQ(both.exitCode, 2) << both.output;
}

}  // namespace
