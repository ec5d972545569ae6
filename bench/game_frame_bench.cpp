// Cost of the real game's frame on the headless host: the scene's frame alone (the logic frame), the
// draw list built from it, the whole headless frame, the frames of a move that makes a chain of
// merges, and the heap allocations of a frame at rest. Percentiles come as counters in microseconds
// (p50_us, p99_us, max_us) over every frame measured. A chain also gives its costliest frame
// (cpu_costliest_us): the median over the moves of each move's dearest frame in processor time, which
// a busy machine's odd slow frame does not move the way it moves the maximum.
#ifdef MERGELINE_HAVE_SDL

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "allocation_counter.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/drawing/draw_list.h"
#include "engine/drawing/screen.h"
#include "engine/hosts/frame_drawing.h"
#include "engine/hosts/headless_host.h"
#include "engine/hosts/sdl/picture.h"
#include "engine/storage/data_directory.h"
#include "game/board/board.h"
#include "game/board/board_slot.h"
#include "game/board/node.h"
#include "game/config/configuration.h"
#include "game/flow/game_manager.h"
#include "game/flow/game_scene.h"
#include "game/flow/level_manager.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/persistence/player_progress_helper.h"
#include "game/tools/game_driver.h"
#include "game/tools/host_devices.h"

namespace {

using Grid = std::vector<std::vector<std::int64_t>>;
using Clock = std::chrono::steady_clock;

// Columns left to right, each bottom to top; the drag makes a counted group, and what falls in after
// it makes more (as the chain test of the game lays it out).
const Grid kChain3 = {{4, 2, 8}, {16, 4, 32}, {4, 64, 128}};
const Grid kChain4 = {{4, 4, 2, 8}, {4, 32, 16, 8}, {2, 4, 4, 16}, {32, 4, 4, 8}};

// The game scene as the executable builds it, for a player past the tutorial, settled on a board of
// the given size with input open. Its data directory is a fresh one, removed afterwards.
class Game {
public:
    explicit Game(int size) {
        char pattern[] = "/tmp/mergeline-bench-XXXXXX";
        dir_ = mkdtemp(pattern);
        engine::DataDirectory::SetOverride(dir_);
        game::Configuration::ForgetAll();
        engine::Log::SetEcho(false);
        engine::Random::Seed(1234);
        if (game::Startup() != 0) throw std::runtime_error("the game's configuration did not load");
        game::PlayerProgress record;
        record.tutorialDone = true;
        record.Level = 4;
        record.BestScore = 1;
        record.level4x4Unlocked = true;
        game::PlayerProgressHelper::SavePlayerProgress(record);
        host = std::make_unique<engine::HeadlessHost>(scene);
        host->SetQuitOnSignals(false);
        game::InstallGameScene(scene, 0, game::DevicesOf(*host));
        driver = std::make_unique<game::GameDriver>(*host);
        size_ = size;
        Restart();
    }
    ~Game() {
        driver.reset();
        host.reset();
        scene.Clear();
        engine::DataDirectory::SetOverride({});
        game::Configuration::ForgetAll();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    // A new level on this board size, settled.
    void Restart() {
        if (size_ == 4) game::LevelManager::instance()->SetBoardSize(4, 4);
        game::GameManager::instance()->StartLevel();
        driver->Settle();
        host->RunFrames(120);  // let the start-up's tweens and fades end: the board at rest
    }

    // One logic frame the way the host runs it, without drawing.
    void LogicFrame() {
        engine::Input::BeginFrame();
        scene.Frame(engine::HeadlessHost::kStep);
    }
    void DrawListOnly() {
        list.Clear();
        engine::BuildFrameDrawList(scene, list);
    }

    // Gives the pieces these values (the value table grows to reach them).
    void LayOut(const Grid& grid) {
        auto& gameManager = *game::GameManager::instance();
        auto& gameplay = *game::GameplayManager::instance();
        game::Board& board = *gameplay.currentBoard.Get();
        for (int x = 0; x < board.ColumnCount(); ++x)
            for (int y = 0; y < board.RowCount(x); ++y) {
                const std::int64_t value = grid[x][y];
                auto& table = gameManager.nodeDataTable.NodesData;
                while (!table.empty() && table.back()->NodeType < value) {
                    auto next = gameManager.nodeDataTable.AddNodeData();
                    table.push_back(next);
                    gameplay.ascendingNodeTypes.push_back(next->NodeType);
                }
                game::Node* node = board.SlotAt(x, y)->CurrentNode.Get();
                node->nodeData = gameManager.nodeDataTable.GetNodeData(value);
                node->UpdateVisuals();
            }
    }

    // Lays out the chain board and makes its drag (press, moves, hold, release) through the host.
    void StartChain() {
        if (!driver->Probe().InputAccepted()) Restart();
        if (size_ == 4) {
            LayOut(kChain4);
            driver->Drag(3, 3, 2, 3);
        } else {
            LayOut(kChain3);
            driver->Drag(2, 0, 1, 0);
        }
    }
    bool Settled() const { return driver->Probe().InputAccepted() || driver->Probe().ResultScreenOpen(); }

    engine::Scene scene;
    std::unique_ptr<engine::HeadlessHost> host;
    std::unique_ptr<game::GameDriver> driver;
    engine::DrawList list;

private:
    std::filesystem::path dir_;
    int size_ = 3;
};

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// This thread's processor time: a frame's cost without the time the machine gave to others (the
// wall-clock maximum of a shared machine is mostly someone else's work).
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Wall-clock spread (p50_us, p99_us, max_us) and processor-time spread (cpu_p50_us, ...).
struct Spread {
    std::vector<double> wall, cpu;
    void Add(double wallSeconds, double cpuSeconds) {
        wall.push_back(wallSeconds * 1e6);
        cpu.push_back(cpuSeconds * 1e6);
    }
    void Report(benchmark::State& state) {
        Put(state, wall, "");
        Put(state, cpu, "cpu_");
        state.counters["frames"] = static_cast<double>(wall.size());
    }
    static void Put(benchmark::State& state, std::vector<double>& micros, const std::string& prefix) {
        if (micros.empty()) return;
        std::sort(micros.begin(), micros.end());
        auto at = [&](double q) {
            return micros[static_cast<size_t>(q * static_cast<double>(micros.size() - 1))];
        };
        state.counters[prefix + "p50_us"] = at(0.5);
        state.counters[prefix + "p99_us"] = at(0.99);
        state.counters[prefix + "max_us"] = micros.back();
    }
};

// Frames at rest, one per iteration, timed one by one. part: 0 logic, 1 draw list, 2 whole headless
// frame (poll, logic, draw list, present).
void AtRest(benchmark::State& state, int size, int part) {
    Game g(size);
    Spread spread;
    for (auto _ : state) {
        const double cpuStart = ThreadSeconds();
        const auto start = Clock::now();
        if (part == 0)
            g.LogicFrame();
        else if (part == 1)
            g.DrawListOnly();
        else
            g.host->RunFrames(1);
        const double s = Seconds(Clock::now() - start);
        spread.Add(s, ThreadSeconds() - cpuStart);
        state.SetIterationTime(s);
    }
    spread.Report(state);
}
void LogicFrameAtRest(benchmark::State& state) {
    AtRest(state, static_cast<int>(state.range(0)), 0);
}
void DrawListAtRest(benchmark::State& state) {
    AtRest(state, static_cast<int>(state.range(0)), 1);
}
void HeadlessFrameAtRest(benchmark::State& state) {
    AtRest(state, static_cast<int>(state.range(0)), 2);
}
BENCHMARK(LogicFrameAtRest)->Arg(3)->Arg(4)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(DrawListAtRest)->Arg(3)->Arg(4)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(HeadlessFrameAtRest)->Arg(3)->Arg(4)->UseManualTime()->Unit(benchmark::kMicrosecond);

// One iteration: the chain board's move, then every frame until the board settles, each timed.
// whole=false: logic frames only (the draw list is built untimed after each, as the host would);
// whole=true: whole headless frames. The iteration time is the settling frames' sum.
void Chain(benchmark::State& state, bool whole) {
    const int size = static_cast<int>(state.range(0));
    Game g(size);
    Spread spread;
    std::vector<double> costliest;  // per move, microseconds of processor time
    double frames = 0;
    for (auto _ : state) {
        g.StartChain();
        double total = 0;
        double dearest = 0;
        for (int i = 0; i < 3000 && !g.Settled(); ++i) {
            const double cpuStart = ThreadSeconds();
            const auto start = Clock::now();
            if (whole)
                g.host->RunFrames(1);
            else
                g.LogicFrame();
            const double s = Seconds(Clock::now() - start);
            const double cpu = ThreadSeconds() - cpuStart;
            spread.Add(s, cpu);
            dearest = std::max(dearest, cpu);
            if (!whole) g.DrawListOnly();
            total += s;
            ++frames;
        }
        costliest.push_back(dearest * 1e6);
        state.SetIterationTime(total);
    }
    spread.Report(state);
    if (!costliest.empty()) {
        std::sort(costliest.begin(), costliest.end());
        state.counters["cpu_costliest_us"] = costliest[costliest.size() / 2];
    }
    state.counters["frames_per_move"] = frames / static_cast<double>(state.iterations());
}
void LogicFramesOfAChain(benchmark::State& state) {
    Chain(state, false);
}
void HeadlessFramesOfAChain(benchmark::State& state) {
    Chain(state, true);
}
BENCHMARK(LogicFramesOfAChain)->Arg(3)->Arg(4)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(HeadlessFramesOfAChain)->Arg(3)->Arg(4)->UseManualTime()->Unit(benchmark::kMillisecond);

// One whole move as the built-in player makes it: the drag's frames and the settling frames, whole
// headless frames, from the press to input open again.
void WholeMove(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    Game g(size);
    for (auto _ : state) {
        state.PauseTiming();
        if (!g.driver->Probe().InputAccepted()) g.Restart();
        g.LayOut(size == 4 ? kChain4 : kChain3);
        state.ResumeTiming();
        if (size == 4)
            g.driver->Drag(3, 3, 2, 3);
        else
            g.driver->Drag(2, 0, 1, 0);
        g.driver->Settle();
    }
}
BENCHMARK(WholeMove)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);

// Heap allocations of one frame at rest, after a warm-up: part 0 logic, 1 draw list, 2 whole
// headless frame, 3 the window's drawing of the frame (the same canvas and text cache, on a picture).
void AllocationsAtRest(benchmark::State& state) {
    const int part = static_cast<int>(state.range(0));
    Game g(static_cast<int>(state.range(1)));
    engine::Picture picture(g.host->ScreenWidth(), g.host->ScreenHeight());
    auto frame = [&] {
        if (part == 0)
            g.LogicFrame();
        else if (part == 1)
            g.DrawListOnly();
        else if (part == 2)
            g.host->RunFrames(1);
        else
            picture.Draw(g.host->LastFrame(), g.host->LastClearColor());
    };
    // Rest is reached once the first level's tip has gone and the hint has shown and stopped nudging.
    for (int i = 0; i < 14 * 60; ++i) g.host->RunFrames(1);
    for (int i = 0; i < 10; ++i) frame();
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        const std::uint64_t before = bench::AllocationCount();
        frame();
        allocations += bench::AllocationCount() - before;
    }
    // The window's canvas splits each text command into lines in a list of its own (one allocation
    // each), so its figure is read against this count.
    double texts = 0;
    for (const engine::DrawCommand& c : g.host->LastFrame().Commands())
        texts += std::holds_alternative<engine::TextCommand>(c) ? 1 : 0;
    state.counters["text_commands"] = texts;
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(AllocationsAtRest)
    ->ArgNames({"part", "size"})
    ->ArgsProduct({{0, 1, 2, 3}, {3, 4}})
    ->Iterations(300)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

#endif
