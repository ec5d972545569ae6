// The executable as a shell runs it: the headless run leaves a save file, --clear-data removes it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/storage/file_io.h"
#include "engine/storage/temp_directory.h"
#include "game/persistence/player_progress_helper.h"
#include "game/persistence/save_encoding.h"
#include "mergeline_run.h"

namespace {

using run_test::ProcessRun;
using run_test::RunMergeline;

}  // namespace

// Both runs use one temporary directory. The first has to leave a save there, or the absence check
// at the end would prove nothing.
TEST(MergelineRun, AHeadlessRunSavesOnQuitAndClearDataRemovesTheSave) {
    storage_test::TempDirectory data;
    // The single quotes keep the path one argument when the shell splits the command line, even if
    // it holds spaces.
    const std::string dir = "'" + data.Path().string() + "'";

    ProcessRun run = RunMergeline("--headless --frames 30 --seed 1 --data-dir " + dir);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The result can be empty, so it is asserted before the decode below dereferences it.
    const auto bytes = engine::ReadFile(data / "vexpp");
    ASSERT_TRUE(bytes) << run.output;
    const auto record = game::PlayerProgressHelper::FromJsonText(game::SaveEncoding::Decode(*bytes));
    ASSERT_TRUE(record) << *bytes;
    EXPECT_EQ(record->Level, 0);
    EXPECT_EQ(record->globalLevelDoneCount, 1) << "the first level started";
    EXPECT_GT(record->appQuitTime, 1e9) << "quitting stamped the quit time before it saved";
    // value_or turns a missing analytics file into a plain mismatch. The whole file is compared,
    // so a second logged call would fail the check too.
    EXPECT_EQ(engine::ReadFile(data / "analytics.jsonl").value_or(""),
              "{\"call\":\"game_started\",\"level\":\"0\"}\n");

    run = RunMergeline("--clear-data --data-dir " + dir);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("All data cleared!"), std::string::npos) << run.output;
    EXPECT_FALSE(std::filesystem::exists(data / "vexpp"));
}

// Exit codes and messages as a shell sees them.
TEST(MergelineExecutable, ExitsWithTwoOnBadOptionsAndZeroOnHelpAndHeadlessRuns) {
    // A run saves; keep it out of the user's own data folder.
    const std::filesystem::path dataDir =
        std::filesystem::temp_directory_path() / ("mergeline-cli-" + std::to_string(getpid()));
    struct Case {
        std::string arguments;
        int exitCode;
        std::string says;
    };
    // The version row joins its text to MERGELINE_VERSION at compile time, so that macro has to
    // expand to a string literal.
    const std::vector<Case> cases = {
        {"--frobnicate", 2, "--frobnicate"},
        {"--headless --frames ten", 2, "--frames: 'ten'"},
        {"--size 540by960", 2, "--size"},
        {"--help", 0, "--screenshot FILE"},
        {"--version", 0, "mergeline " MERGELINE_VERSION},
        {"--headless --frames 3 --seed 7 --data-dir '" + dataDir.string() + "'", 0, ""},
    };
    // Expectations rather than assertions let the remaining rows run after a failure, and the
    // trace names the arguments of the row that failed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        ProcessRun run = RunMergeline(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    }
    // remove_all accepts a directory that does not exist, so the clean-up works even when no row
    // wrote anything.
    std::filesystem::remove_all(dataDir);
}

TEST(MergelineRun, StderrShowsThePerMoveLinesOnlyWhenVerbose) {
    // A folder of its own: another suite running at the same time must not hold the same data.
    storage_test::TempDirectory data;
    // Both runs get the same seed and autoplay count, so the added --verbose is the only
    // difference in their arguments.
    const std::string args = "--headless --seed 7 --autoplay 3 --data-dir '" + data.Path().string() + "'";
    ProcessRun quiet = RunMergeline(args);
    ASSERT_EQ(quiet.exitCode, 0) << quiet.output;
    EXPECT_EQ(quiet.output.find("OnDrag - direction"), std::string::npos) << quiet.output;
    EXPECT_EQ(quiet.output.find("board size: "), std::string::npos) << "info stays off stderr";
    ProcessRun verbose = RunMergeline(args + " --verbose");
    ASSERT_EQ(verbose.exitCode, 0) << verbose.output;
    EXPECT_NE(verbose.output.find("OnDrag - direction"), std::string::npos);
    EXPECT_NE(verbose.output.find("board size: "), std::string::npos);
}
