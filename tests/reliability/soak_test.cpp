// Long soaks of the whole game on the headless host (ctest label "reliability", outside the default
// suite: scripts/reliability). The built-in player plays thousands of games and a careless player
// presses about for 200,000 frames on each board size; whenever the game opens input again the board
// must be whole, and the resident memory must stay flat over the run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "game/core/message.h"
#include "game/scenario.h"
#include "game/tools/auto_player.h"
#include "game/tools/board_faults.h"
#include "game/tools/game_driver.h"
#include "game/tools/random_input_player.h"

using namespace game;
using scenario::Scenario;

namespace {

// Resident memory of this process in MiB (the second field of /proc/self/statm, in pages).
double ResidentMiB() {
    std::ifstream statm("/proc/self/statm");
    long long size = 0, resident = 0;
    statm >> size >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Memory over a run, sampled at even steps of progress.
struct MemoryTrace {
    std::vector<double> samples;

    void Sample() { samples.push_back(ResidentMiB()); }
    // After the first fifth (the warm-up: the allocator's and the sanitizer's pools fill), the highest
    // sample of the second half must stay within `marginMiB` of the highest of the first half.
    void ExpectFlat(double marginMiB, const std::string& what) const {
        ASSERT_GE(samples.size(), 10u) << what << ": too few memory samples";
        const size_t warm = samples.size() / 5;
        const size_t middle = warm + (samples.size() - warm) / 2;
        const double first = *std::max_element(samples.begin() + static_cast<long>(warm),
                                               samples.begin() + static_cast<long>(middle));
        const double last = *std::max_element(samples.begin() + static_cast<long>(middle), samples.end());
        EXPECT_LE(last, first + marginMiB)
            << what << ": resident memory grew from " << first << " MiB to " << last << " MiB";
    }
    double Front() const { return samples.empty() ? 0 : samples.front(); }
    double Back() const { return samples.empty() ? 0 : samples.back(); }
    double Peak() const { return samples.empty() ? 0 : *std::max_element(samples.begin(), samples.end()); }
};

// Checks the board each time the game opens input again ("OnLockInput" with false), which is when a
// move has settled, and samples the memory every so many checks.
class SettleChecker {
public:
    SettleChecker(engine::Scene& scene, MemoryTrace& memory, int sampleEvery)
        : scene_(scene), memory_(memory), sampleEvery_(sampleEvery) {
        engine::Bus().Subscribe(Message::LockInput, this, &SettleChecker::OnLockInput);
    }
    ~SettleChecker() { engine::Bus().Unsubscribe(Message::LockInput, this, &SettleChecker::OnLockInput); }
    SettleChecker(const SettleChecker&) = delete;
    SettleChecker& operator=(const SettleChecker&) = delete;

    void OnLockInput(bool locked) {
        if (locked) return;
        ++checks;
        const std::vector<std::string> found = FindBoardFaults(scene_);
        faults += static_cast<int>(found.size());
        if (!found.empty() && firstFaults.size() < 8)
            firstFaults.push_back("at check " + std::to_string(checks) + ": " + found.front());
        if (checks % sampleEvery_ == 0) memory_.Sample();
    }

    int checks = 0;
    int faults = 0;
    std::vector<std::string> firstFaults;

private:
    engine::Scene& scene_;
    MemoryTrace& memory_;
    int sampleEvery_;
};

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    return text;
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

class Soak : public Scenario {
protected:
    // The scenario keeps every log line and every broadcast for its checks; over a soak that alone
    // would grow the memory.
    void StopKeepingTheLog() {
        engine::Log::EndCapture();
        engine::Bus().SetObserver({});
        events.clear();
        events.shrink_to_fit();
    }
};

TEST_F(Soak, TwentyThousandMovesOverTwoThousandGamesKeepTheBoardWholeAndTheMemoryFlat) {
    const auto started = std::chrono::steady_clock::now();
    PastTutorial();
    Start();
    StopKeepingTheLog();
    MemoryTrace memory;
    memory.Sample();
    SettleChecker checker(scene, memory, 100);
    GameDriver driver(*host);
    AutoPlayer player(driver, 20261225);
    const AutoplayReport report = player.Play(20000, 2000);
    memory.Sample();
    const double seconds = SecondsSince(started);
    std::printf(
        "autoplay soak: %d moves, %d games, %d levels, %d merges, end \"%s\"; %d board checks, %d faults; "
        "memory %.1f MiB at start, %.1f MiB at the end, %.1f MiB at most; %.0f s\n",
        report.moves, report.Games(), report.levels, report.merges, report.end.c_str(), checker.checks,
        checker.faults, memory.Front(), memory.Back(), memory.Peak(), seconds);
    RecordProperty("moves", report.moves);
    RecordProperty("games", report.Games());
    RecordProperty("boardChecks", checker.checks);
    RecordProperty("faults", checker.faults);
    RecordProperty("memoryStartKiB", static_cast<int>(memory.Front() * 1024));
    RecordProperty("memoryEndKiB", static_cast<int>(memory.Back() * 1024));
    RecordProperty("seconds", static_cast<int>(seconds));
    // The run ends at whichever limit it reaches first.
    EXPECT_TRUE(report.end == "moves" || report.end == "games") << report.Json().dump();
    EXPECT_TRUE(report.moves >= 20000 || report.Games() >= 2000) << report.Json().dump();
    EXPECT_GE(checker.checks, report.moves) << "input did not open after every move";
    EXPECT_EQ(checker.faults, 0) << Joined(checker.firstFaults);
    memory.ExpectFlat(8, "autoplay soak");
}

class RandomInputSoak : public Soak, public ::testing::WithParamInterface<int> {};

TEST_P(RandomInputSoak, TwoHundredThousandFramesKeepTheBoardWholeAndTheMemoryFlat) {
    const auto started = std::chrono::steady_clock::now();
    ASSERT_NO_FATAL_FAILURE(StartOnSize(GetParam()));
    StopKeepingTheLog();
    MemoryTrace memory;
    memory.Sample();
    GameDriver driver(*host);
    RandomInputPlayer player(driver, 20261225 + static_cast<unsigned>(GetParam()));
    // In slices, so the memory is sampled at even steps of frames; the player carries on between them.
    constexpr long long kFrames = 200'000, kSlice = 2'000;
    long long frames = 0;
    RandomInputPlayer::Report report;
    while (frames < kFrames && driver.Running()) {
        report = player.Run(kSlice);
        frames += report.frames;
        memory.Sample();
    }
    const double seconds = SecondsSince(started);
    std::printf(
        "random input soak %dx%d: %lld frames, %d gestures, %d flicks, %d clicks (%d taken), %d pauses, "
        "%d restarts, %d size switches, %d board checks, %d faults; memory %.1f MiB at start, %.1f MiB at "
        "the end, %.1f MiB at most; %.0f s\n",
        GetParam(), GetParam(), frames, report.gestures, report.flicks, report.clicks, report.takenClicks,
        report.pauses, report.restarts, report.sizeSwitches, report.boardChecks, report.faultCount,
        memory.Front(), memory.Back(), memory.Peak(), seconds);
    RecordProperty("frames", static_cast<int>(frames));
    RecordProperty("boardChecks", report.boardChecks);
    RecordProperty("faults", report.faultCount);
    RecordProperty("memoryStartKiB", static_cast<int>(memory.Front() * 1024));
    RecordProperty("memoryEndKiB", static_cast<int>(memory.Back() * 1024));
    RecordProperty("seconds", static_cast<int>(seconds));
    EXPECT_GE(frames, kFrames);
    EXPECT_GT(report.boardChecks, 1000) << "the game stopped taking input";
    EXPECT_EQ(report.faultCount, 0) << Joined(report.faults);
    memory.ExpectFlat(8, "random input soak");
}

INSTANTIATE_TEST_SUITE_P(Sizes, RandomInputSoak, ::testing::Values(3, 4),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Size" + std::to_string(info.param);
                         });

}  // namespace
