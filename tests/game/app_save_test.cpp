// The executable when its progress cannot be saved, when a signal comes early, when another run holds
// its data, and when what it was asked to write does not reach its file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/storage/file_io.h"
#include "engine/storage/temp_directory.h"
#include "game/persistence/player_progress_helper.h"
#include "mergeline_run.h"

using run_test::ProcessRun;
using run_test::RunMergeline;
using run_test::RunShell;

namespace {

std::string Quoted(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

// Whether the process has a handler (not the default) for the signal, from /proc.
bool Catches(pid_t pid, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("SigCgt:", 0) == 0)
            return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
    return false;
}

}  // namespace

TEST(MergelineSave, ARunWhoseProgressCannotBeSavedExitsWithFourAndSaysWhy) {
    storage_test::TempDirectory scratch;
    ASSERT_TRUE(engine::WriteFileAtomic(scratch / "a-file", "not a folder"));
    std::filesystem::create_directories(scratch / "home");
    std::filesystem::create_directories(scratch / "folder-save" / "vexpp");
    const std::string home = "HOME=" + Quoted(scratch / "home");
    struct Case {
        const char* what;
        std::string environment;
        std::string arguments;
    };
    const Case cases[] = {
        {"the data directory is a file", home, "--data-dir " + Quoted(scratch / "a-file")},
        {"the data directory lies below a file", home, "--data-dir " + Quoted(scratch / "a-file" / "data")},
        {"XDG_DATA_HOME names a file", home + " XDG_DATA_HOME=" + Quoted(scratch / "a-file"), ""},
        {"the save file is a folder", home, "--data-dir " + Quoted(scratch / "folder-save")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string play : {"--frames 5", "--autoplay 1"}) {
            SCOPED_TRACE(play);
            const ProcessRun run =
                RunMergeline(c.environment, "--headless --seed 1 " + play + " " + c.arguments);
            EXPECT_EQ(run.exitCode, 4) << run.output;
            EXPECT_NE(run.output.find("mergeline: progress could not be saved"), std::string::npos)
                << run.output;
        }
    }
    EXPECT_TRUE(std::filesystem::is_directory(scratch / "folder-save" / "vexpp"));
    EXPECT_EQ(engine::ReadFile(scratch / "a-file"), "not a folder");

    // A read-only data folder; root writes there anyway, so the case holds only for other users.
    if (::geteuid() != 0) {
        std::filesystem::create_directories(scratch / "read-only");
        std::filesystem::permissions(scratch / "read-only",
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        const ProcessRun run =
            RunMergeline(home, "--headless --frames 5 --data-dir " + Quoted(scratch / "read-only"));
        EXPECT_EQ(run.exitCode, 4) << run.output;
    }

    // And a run that can save still ends with 0.
    const ProcessRun fine =
        RunMergeline(home, "--headless --frames 5 --data-dir " + Quoted(scratch / "fine"));
    EXPECT_EQ(fine.exitCode, 0) << fine.output;
}

// The configuration, the content and the host take a while to come up; a Ctrl-C then must end the
// run the ordinary way (a quit, and the save that goes with it), not kill it.
TEST(MergelineSave, ASignalBeforeTheGameRunsStillEndsInASave) {
    storage_test::TempDirectory data;
    int input[2];
    ASSERT_EQ(::pipe(input), 0);
    const std::string dataDir = data.Path().string();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(input[0], 0);
        ::close(input[0]);
        ::close(input[1]);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        // The script comes from standard input, which stays open: the run waits there, before the
        // configuration loads.
        ::execl(MERGELINE_EXE, MERGELINE_EXE, "--headless", "--seed", "1", "--script", "-", "--data-dir",
                dataDir.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ASSERT_GT(pid, 0);
    ::close(input[0]);
    // Give the process time to get past its start; with the handler in place from the start of main
    // this is short, without it the signal would be fatal however long we wait.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!Catches(pid, SIGTERM) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ::kill(pid, SIGTERM);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // A run the signal killed has no reader left on the pipe; that must fail the test, not end it.
    void (*previous)(int) = std::signal(SIGPIPE, SIG_IGN);
    const char script[] = "frames 600\n";
    const ssize_t written = ::write(input[1], script, sizeof script - 1);
    ::close(input[1]);
    std::signal(SIGPIPE, previous);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_FALSE(WIFSIGNALED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(written, static_cast<ssize_t>(sizeof script - 1));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const auto bytes = engine::ReadFile(data / "vexpp");
    ASSERT_TRUE(bytes);
    auto record = game::PlayerProgressHelper::FromFileContent(*bytes);
    ASSERT_TRUE(record);
    EXPECT_GT(record->appQuitTime, 0) << "the quit-time save ran";
}

namespace {

// A headless run that goes on until it is stopped, started in `data`.
pid_t StartLongRun(const std::filesystem::path& data) {
    const std::string dataDir = data.string();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execl(MERGELINE_EXE, MERGELINE_EXE, "--headless", "--seed", "1", "--frames", "2000000000",
                "--data-dir", dataDir.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return pid;
}

}  // namespace

// Two games on one save would each overwrite what the other saved; the second start (and a clear of
// the data) is refused before it touches anything, and once the first has gone the data is free.
TEST(MergelineSave, ASecondRunOnTheSameDataLeavesAtOnceAndTouchesNothing) {
    storage_test::TempDirectory data;
    const pid_t first = StartLongRun(data.Path());
    ASSERT_GT(first, 0);
    // The first run is under way once its first level has started (and said so in the analytics log).
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!std::filesystem::exists(data / "analytics.jsonl") && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(std::filesystem::exists(data / "vexpp"));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const auto before = engine::ReadFile(data / "vexpp");
    const auto names = [&data] {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(data.Path()))
            found.push_back(entry.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    };
    const auto namesBefore = names();

    for (const std::string arguments :
         {"--headless --seed 2 --autoplay 20", "--headless --frames 5", "--clear-data"}) {
        SCOPED_TRACE(arguments);
        const ProcessRun second = RunMergeline("", arguments + " --data-dir " + Quoted(data.Path()));
        EXPECT_EQ(second.exitCode, 1) << second.output;
        EXPECT_NE(second.output.find("mergeline is already running with this data"), std::string::npos)
            << second.output;
        EXPECT_EQ(second.output.find("All data cleared!"), std::string::npos) << second.output;
        EXPECT_EQ(engine::ReadFile(data / "vexpp"), before);
        EXPECT_EQ(names(), namesBefore);
    }

    ::kill(first, SIGTERM);
    int status = 0;
    ASSERT_EQ(::waitpid(first, &status, 0), first);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const ProcessRun after = RunMergeline("", "--headless --frames 5 --data-dir " + Quoted(data.Path()));
    EXPECT_EQ(after.exitCode, 0) << after.output;
}

// A clear that leaves something behind says what and fails; so does output that never reached its
// file (a full disk, /dev/full).
TEST(MergelineSave, WhatCouldNotBeDoneIsSaidAndExitsWithOne) {
    storage_test::TempDirectory data;
    const std::string dir = " --data-dir " + Quoted(data.Path());
    ASSERT_EQ(RunMergeline("", "--headless --autoplay 3" + dir).exitCode, 0);
    std::filesystem::remove(data / "vexpp");
    std::filesystem::create_directories(data / "vexpp" / "inside");
    ASSERT_TRUE(engine::WriteFileAtomic(data / "vexpp.bad", "kept aside"));
    const ProcessRun clear = RunMergeline("", "--clear-data" + dir);
    EXPECT_EQ(clear.exitCode, 1) << clear.output;
    EXPECT_NE(clear.output.find("not removed: " + (data / "vexpp").string() + " (it is a folder"),
              std::string::npos)
        << clear.output;
    EXPECT_EQ(clear.output.find("All data cleared!"), std::string::npos) << clear.output;
    EXPECT_TRUE(std::filesystem::is_directory(data / "vexpp" / "inside"));
    for (const char* name : {"vexpp.bak", "vexpp.bad", "analytics.jsonl", "prefs.json"})
        EXPECT_FALSE(std::filesystem::exists(data / name)) << name;
    std::filesystem::remove_all(data / "vexpp");

    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    for (const std::string output :
         {"--autoplay 3 > /dev/full", "--frames 3 --trace /dev/full", "--frames 3 --trace - > /dev/full",
          "--frames 3 --screenshot /dev/full", "--script - <<< dump > /dev/full"}) {
        SCOPED_TRACE(output);
        const ProcessRun run = RunShell("bash -c \"'" + std::string(MERGELINE_EXE) + "' --headless" + dir +
                                        " " + output + "\" 2>&1");
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_FALSE(run.output.empty()) << "the reason is said";
    }
}
