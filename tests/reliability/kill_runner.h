// Kills headless runs of the game at random moments and checks, after every kill, that the save file
// still holds a record the next start loads. Shared by the short run of the default suite and the
// long one of the reliability label.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/storage/file_io.h"
#include "engine/storage/json.h"
#include "engine/storage/temp_directory.h"
#include "game/persistence/player_progress_helper.h"
#include "game/persistence/save_codec.h"
#include "game/persistence/save_encoding.h"

namespace reliability_test {

using Clock = std::chrono::steady_clock;

struct KillReport {
    int kills = 0;                // runs stopped by SIGKILL
    int aimedAtSave = 0;          // of those, killed right after their save began
    int finished = 0;             // runs that ended before the kill came
    int midWrite = 0;             // kills that left a temporary file behind: the kill cut a save short
    int recordsChecked = 0;       // save files found whole after a run
    int withBoard = 0;            // of those, records holding the board of a level in play
    int savesSeen = 0;            // save files the runs began to write (their temporaries, at least)
    Clock::duration reference{};  // how long one run takes unkilled
};

// Starts one headless run; its output goes to `log`.
inline pid_t StartRun(const std::filesystem::path& data, int seed, const std::filesystem::path& log) {
    const std::string dataDir = data.string(), seedText = std::to_string(seed), logFile = log.string();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int out = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(out, 1);
        ::dup2(out, 2);
        ::execl(MERGELINE_EXE, MERGELINE_EXE, "--headless", "--seed", seedText.c_str(), "--autoplay", "2",
                "--frames", "3", "--data-dir", dataDir.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return pid;
}

// Waits until the run ends or `at` comes, then kills it; answers whether the kill came first.
inline bool KillAt(pid_t pid, Clock::time_point at, int& status) {
    while (Clock::now() < at) {
        if (::waitpid(pid, &status, WNOHANG) == pid) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return WIFSIGNALED(status);
}

// Counts the save files begun since the last look (each write of vexpp starts with its temporary).
inline int CountSavesBegun(int watch) {
    alignas(inotify_event) char buffer[4096];
    int saves = 0;
    for (;;) {
        const ssize_t got = ::read(watch, buffer, sizeof buffer);
        if (got <= 0) return saves;
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->len > 0 && std::string(event->name).rfind("vexpp.tmp-", 0) == 0) ++saves;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}

// Kills the run `delay` after it creates its first temporary file (the backup's link or the new
// save), which puts the kill inside the save itself; answers whether the kill came before the run
// ended.
inline bool KillInsideTheSave(pid_t pid, int watch, std::chrono::microseconds delay, int& status,
                              int* saves = nullptr) {
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        if (::waitpid(pid, &status, WNOHANG) == pid) return false;
        const ssize_t got = ::read(watch, buffer, sizeof buffer);
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->len > 0 && std::string(event->name).find(".tmp-") != std::string::npos) {
                if (saves && std::string(event->name).rfind("vexpp.tmp-", 0) == 0) ++*saves;
                std::this_thread::sleep_for(delay);
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                return WIFSIGNALED(status);
            }
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
        if (got <= 0) std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
}

// The temporary files in the data directory, by name.
inline std::string Temporaries(const std::filesystem::path& data) {
    std::string names;
    for (const auto& entry : std::filesystem::directory_iterator(data))
        if (entry.path().filename().string().find(".tmp-") != std::string::npos)
            names += entry.path().filename().string() + " ";
    return names;
}

inline bool HasTemporary(const std::filesystem::path& data) {
    return !Temporaries(data).empty();
}

inline bool HasBadCopy(const std::filesystem::path& data) {
    for (const auto& entry : std::filesystem::directory_iterator(data))
        if (entry.path().filename().string().rfind("vexpp.bad", 0) == 0) return true;
    return false;
}

// The save as the game writes it: Base64 of the JSON of a whole record.
// Answers the count of levels started, or -1 after a failure.
inline int CheckSave(const std::filesystem::path& data, const std::string& when) {
    const auto bytes = engine::ReadFile(data / "vexpp");
    if (!bytes) {
        ADD_FAILURE() << when << ": no readable save file";
        return -1;
    }
    const std::string text = game::SaveEncoding::Decode(*bytes);
    auto record = game::PlayerProgressHelper::FromJsonText(text);
    if (!record) {
        ADD_FAILURE() << when << ": the save does not hold a record: " << *bytes;
        return -1;
    }
    // Whole: every field the game writes is there (a file cut short would not even parse).
    const auto object = engine::ParseJson(text);
    for (const char* key : {"Level", "globalLevelDoneCount", "tutorialDone", "appQuitTime", "PlayerLevel",
                            "CurrentExp", "levelSaved", "levelProgress", "BestScore", "showNewBestScoreOnce"})
        if (!object || !object->contains(key)) {
            ADD_FAILURE() << when << ": the record lacks " << key << ": " << text;
            return -1;
        }
    return record->globalLevelDoneCount;
}

// Whether the save holds the board of a level in play (a move's save, or a pause's).
inline bool HoldsBoard(const std::filesystem::path& data) {
    const auto record = game::PlayerProgressHelper::FromJsonText(
        game::SaveEncoding::Decode(engine::ReadFile(data / "vexpp").value_or("")));
    return record && record->levelSaved && record->levelProgress && !record->levelProgress->Nodes.empty();
}

// Kills `kills` runs one after another in one data directory, by turns: at a random moment of the
// run; right after the run starts writing its first save (a move's, or the quit's: a random few
// milliseconds into the
// backup's link, the write, the sync or the rename); and in the last part of the run.
inline KillReport KillRuns(int kills, std::uint32_t seed) {
    KillReport report;
    storage_test::TempDirectory data;
    storage_test::TempDirectory scratch;
    const auto log = scratch / "run.log";
    std::mt19937 random(seed);
    int status = 0;

    // One run unkilled: it writes the first save and says how long a run takes.
    auto started = Clock::now();
    const pid_t first = StartRun(data.Path(), 1, log);
    ::waitpid(first, &status, 0);
    report.reference = Clock::now() - started;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << engine::ReadFile(log).value_or("");
    int levelsStarted = CheckSave(data.Path(), "after the first run");

    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    EXPECT_GE(watch, 0);
    ::inotify_add_watch(watch, data.Path().c_str(), IN_CREATE);
    // How long the last run that ended by itself took: the machine's load changes as the test goes.
    double runSeconds = std::chrono::duration<double>(report.reference).count();
    std::uniform_real_distribution<double> unit(0, 1);
    for (int i = 0; report.kills < kills && i < kills * 4; ++i) {
        report.savesSeen += CountSavesBegun(watch);
        const int mode = i % 3;
        const double after = mode == 0 ? unit(random) * runSeconds : runSeconds * (0.7 + 0.3 * unit(random));
        const auto delay = std::chrono::microseconds(static_cast<int>(unit(random) * 3000));
        started = Clock::now();
        const pid_t pid = StartRun(data.Path(), 2 + i, log);
        const bool killed = mode == 1 ? KillInsideTheSave(pid, watch, delay, status, &report.savesSeen)
                                      : KillAt(pid,
                                               started + std::chrono::duration_cast<Clock::duration>(
                                                             std::chrono::duration<double>(after)),
                                               status);
        const std::string when = "run " + std::to_string(i) + (killed ? " killed" : " ended by itself") +
                                 (mode == 1 ? " inside its save (" + std::to_string(delay.count()) + " us in)"
                                            : " (kill due after " + std::to_string(after) + " s)");
        if (killed) {
            ++report.kills;
            if (mode == 1) ++report.aimedAtSave;
            if (HasTemporary(data.Path())) ++report.midWrite;
        } else {
            ++report.finished;
            runSeconds = std::chrono::duration<double>(Clock::now() - started).count();
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
                << when << ": " << engine::ReadFile(log).value_or("");
        }
        // This run's start loaded the last save: a save it had found damaged would now lie aside.
        EXPECT_FALSE(HasBadCopy(data.Path())) << when << ": " << engine::ReadFile(log).value_or("");
        const int now = CheckSave(data.Path(), when);
        if (now < 0) break;
        ++report.recordsChecked;
        if (HoldsBoard(data.Path())) ++report.withBoard;
        EXPECT_GE(now, levelsStarted) << when << ": progress went back";
        levelsStarted = now;
        if (::testing::Test::HasFailure()) break;
    }
    if (watch >= 0) {
        report.savesSeen += CountSavesBegun(watch);
        ::close(watch);
    }

    // The next start after the last kill loads the save, clears what the killed write left and saves.
    const pid_t last = StartRun(data.Path(), 9999, log);
    ::waitpid(last, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << engine::ReadFile(log).value_or("");
    EXPECT_EQ(engine::ReadFile(log).value_or("").find("save file:"), std::string::npos)
        << engine::ReadFile(log).value_or("");
    EXPECT_EQ(Temporaries(data.Path()), "");
    EXPECT_FALSE(HasBadCopy(data.Path()));
    EXPECT_GT(CheckSave(data.Path(), "after the last run"), levelsStarted);
    return report;
}

// The saves a start cannot take whole, each written before a run that is killed at a random moment
// of its start (before, during or after it keeps the file aside and saves what it read): whatever
// the moment, the file's bytes are never lost (they are still the save, or a bad copy holds them),
// and the next start, unkilled, plays, leaves the one bad copy and a save it reads whole. While a
// run is under way, a second run on the same data leaves with 1 and touches nothing. Answers the
// kills.
struct HostileSave {
    const char* what;
    std::string bytes;
};

inline std::vector<HostileSave> HostileSaves() {
    const auto encoded = [](const std::string& json) { return game::SaveEncoding::Encode(json); };
    return {
        {"a level as text", encoded(R"({"Level": "5", "tutorialDone": true, "BestScore": 50})")},
        {"negative experience", encoded(R"({"Level": 4, "tutorialDone": true, "CurrentExp": -100})")},
        {"a piece table of one capped value",
         encoded(R"({"Level": 4, "tutorialDone": true, "levelSaved": true, "levelProgress": {"LevelSize": 3,
             "Nodes": [2, 4, 8, 4, 8, 2, 8, 2, 32], "ExtraMoves": 3, "NodesData": [{"NodeType": 4611686018427387904}],
             "PossibleNodes": [2, 4, 8]}})")},
        {"not Base64", "~~~ not a save ~~~"},
    };
}

inline int KillHostileStarts(int rounds, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delay(0, 40000);  // microseconds after the start
    storage_test::TempDirectory scratch;
    const auto log = scratch / "run.log";
    int kills = 0;
    for (int round = 0; round < rounds; ++round)
        for (const HostileSave& hostile : HostileSaves()) {
            const std::string when = std::string(hostile.what) + ", round " + std::to_string(round);
            storage_test::TempDirectory data;
            EXPECT_TRUE(engine::WriteFileAtomic(data / "vexpp", hostile.bytes));
            int status = 0;
            const pid_t pid = StartRun(data.Path(), 1, log);
            if (KillAt(pid, Clock::now() + std::chrono::microseconds(delay(random)), status)) ++kills;
            const std::string save = engine::ReadFile(data / "vexpp").value_or("");
            const std::string bad = engine::ReadFile(data / "vexpp.bad").value_or("");
            EXPECT_TRUE(save == hostile.bytes || bad == hostile.bytes) << when << ": the file's bytes went";

            // Two starts at once: the one that takes the data plays, the other leaves with 1 (unless
            // it came after the first had ended and ran as a start of its own).
            const auto firstLog = scratch / "first.log", secondLog = scratch / "second.log";
            const pid_t a = StartRun(data.Path(), 2, firstLog);
            const pid_t b = StartRun(data.Path(), 3, secondLog);
            int statusA = 0, statusB = 0;
            ::waitpid(a, &statusA, 0);
            ::waitpid(b, &statusB, 0);
            int played = 0;
            for (const auto& [runStatus, runLog] :
                 {std::pair{statusA, firstLog}, std::pair{statusB, secondLog}}) {
                const std::string said = engine::ReadFile(runLog).value_or("");
                const bool refused =
                    said.find("mergeline is already running with this data") != std::string::npos;
                EXPECT_TRUE(WIFEXITED(runStatus) && WEXITSTATUS(runStatus) == (refused ? 1 : 0))
                    << when << ": " << said;
                if (!refused) ++played;
            }
            EXPECT_GE(played, 1) << when;
            EXPECT_EQ(engine::ReadFile(data / "vexpp.bad").value_or(""), hostile.bytes) << when;
            EXPECT_FALSE(std::filesystem::exists(data / "vexpp.bad.1")) << when << ": one copy, kept once";
            const auto record =
                game::SaveCodec::FromFileContent(engine::ReadFile(data / "vexpp").value_or(""));
            EXPECT_TRUE(record && record->fallbacks == 0) << when << ": the save reads whole";
            EXPECT_EQ(Temporaries(data.Path()), "") << when;
            if (::testing::Test::HasFailure()) return kills;
        }
    return kills;
}

inline void Report(const KillReport& report) {
    std::printf(
        "kills %d (%d aimed at the save, %d cut a write short), runs that ended first %d, saves begun %d, "
        "saves checked %d (%d holding a board in play), one run %.2f s\n",
        report.kills, report.aimedAtSave, report.midWrite, report.finished, report.savesSeen,
        report.recordsChecked, report.withBoard, std::chrono::duration<double>(report.reference).count());
    ::testing::Test::RecordProperty("kills", report.kills);
    ::testing::Test::RecordProperty("killsInsideAWrite", report.midWrite);
    ::testing::Test::RecordProperty("savesBegun", report.savesSeen);
    ::testing::Test::RecordProperty("recordsWithABoard", report.withBoard);
}

// The two kill tests as each suite runs them, with its own count and seed: the kills are all made,
// and what they found is printed and kept with the test's result.
inline void KillRunsAndReport(int kills, std::uint32_t seed) {
    const KillReport report = KillRuns(kills, seed);
    Report(report);
    EXPECT_EQ(report.kills, kills);
}

inline void KillHostileStartsAndReport(int rounds, std::uint32_t seed) {
    const int kills = KillHostileStarts(rounds, seed);
    std::printf("hostile starts killed: %d\n", kills);
    ::testing::Test::RecordProperty("hostileKills", kills);
}

}  // namespace reliability_test
