// The logic frames of a fresh player's first minutes, as the web page's test plays them: the tutorial
// board settles, a finger drags its first piece down the column, the merge, the refill and the win
// screen's entrance run for three seconds. The page reports its own logic frames over the same play
// (mergelineWeb.frameReport(), printed by scripts/web test); this is the native figure beside it.
// Counters in microseconds over every frame: mean_us, p50_us, p99_us, max_us.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/hosts/headless_host.h"
#include "engine/storage/data_directory.h"
#include "game/config/configuration.h"
#include "game/flow/game_scene.h"
#include "game/tools/game_driver.h"
#include "game/tools/host_devices.h"

namespace {

double Mean(const engine::FrameTimes& times) {
    if (times.frames == 0) return 0;
    double sum = 0;
    for (std::size_t t = 0; t < times.counts.size(); ++t)
        sum += static_cast<double>(times.counts[t]) * static_cast<double>(t);
    // The last bucket holds every longer frame; the maximum stands in for them.
    sum +=
        static_cast<double>(times.counts.back()) * (times.max - static_cast<double>(times.counts.size() - 1));
    return sum / static_cast<double>(times.frames);
}

void TutorialFirstMove(benchmark::State& state) {
    engine::Log::SetEcho(false);
    engine::FrameTimes all;
    for (auto _ : state) {
        char pattern[] = "/tmp/mergeline-bench-XXXXXX";
        const std::filesystem::path dir = mkdtemp(pattern);
        engine::DataDirectory::SetOverride(dir);
        game::Configuration::ForgetAll();
        engine::Random::Seed(1);
        if (game::Startup() != 0) throw std::runtime_error("the game's configuration did not load");
        {
            engine::Scene scene;
            auto host = std::make_unique<engine::HeadlessHost>(scene);
            host->SetQuitOnSignals(false);
            game::InstallGameScene(scene, 0, game::DevicesOf(*host));
            game::GameDriver driver(*host);
            host->SetFrameTiming(true);
            driver.Settle();
            driver.Drag(1, 4, 1, 0);
            driver.Settle();
            driver.Frames(180);
            host->SetFrameTiming(false);
            const engine::FrameTimes& times = host->FrameMicroseconds();
            if (all.counts.empty()) all.counts.assign(times.counts.size(), 0);
            for (std::size_t t = 0; t < times.counts.size(); ++t) all.counts[t] += times.counts[t];
            all.frames += times.frames;
            all.max = std::max(all.max, times.max);
            host.reset();
            scene.Clear();
        }
        engine::DataDirectory::SetOverride({});
        game::Configuration::ForgetAll();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    state.counters["frames"] = static_cast<double>(all.frames);
    state.counters["mean_us"] = Mean(all);
    state.counters["p50_us"] = all.Percentile(50).value_or(0);
    state.counters["p99_us"] = all.Percentile(99).value_or(0);
    state.counters["max_us"] = all.max;
}
BENCHMARK(TutorialFirstMove)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
