// The window's memory over a long game: the real game on a 1080 x 1920 screen played by the built-in
// player (drags, merges, chains, result screens and "Next", the board size switched halfway), every
// frame whose picture changed drawn through the window's canvas on a picture of that size, as the
// window draws it. Reports the canvas's caches at the end and at their largest (textures and their
// pixel bytes, fonts open, text lines kept) and the process's resident memory: the game's start and
// the run's end and peak (VmHWM), in MB. The window's own framebuffer and the display's copy of it
// (8 MB each at this size) come on top of the picture's.
#ifdef MERGELINE_HAVE_SDL

#include <benchmark/benchmark.h>
#include <stdlib.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/hosts/headless_host.h"
#include "engine/hosts/sdl/picture.h"
#include "engine/hosts/sdl/sdl_canvas.h"
#include "engine/storage/data_directory.h"
#include "game/config/configuration.h"
#include "game/flow/game_manager.h"
#include "game/flow/game_scene.h"
#include "game/flow/level_manager.h"
#include "game/persistence/player_progress_helper.h"
#include "game/tools/auto_player.h"
#include "game/tools/game_driver.h"

namespace {

constexpr int kWidth = 1080, kHeight = 1920;

// "VmRSS" or "VmHWM" of this process, in MB.
double ProcessMegabytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1)) / 1024;
    return 0;
}

// The headless host that also draws each changed frame on the picture, as the window would.
class DrawingHost : public engine::HeadlessHost {
public:
    DrawingHost(engine::Scene& scene, engine::Picture& picture_) : HeadlessHost(scene), picture(picture_) {}

    engine::SdlCanvas::CacheFigures peak;
    long long drawn = 0;

protected:
    void FrameDone(double seconds) override {
        HeadlessHost::FrameDone(seconds);
        if (!DrawFrame()) {
            // As the window does after a rest of ten frames (SdlHost, SdlWindow::ReleaseUnused).
            if (++resting == 10) {
                picture.Canvas()->DropUnused();
#ifdef __GLIBC__
                malloc_trim(0);
#endif
            }
            return;
        }
        resting = 0;
        picture.Draw(LastFrame(), LastClearColor());
        ++drawn;
        const auto now = picture.Canvas()->Figures();
        peak.textures = std::max(peak.textures, now.textures);
        peak.textureBytes = std::max(peak.textureBytes, now.textureBytes);
        peak.fonts = std::max(peak.fonts, now.fonts);
        peak.textLines = std::max(peak.textLines, now.textLines);
    }

private:
    engine::Picture& picture;
    int resting = 0;
};

void WindowMemoryOfALongGame(benchmark::State& state) {
    const int moves = static_cast<int>(state.range(0));
    char pattern[] = "/tmp/mergeline-bench-XXXXXX";
    const std::filesystem::path dir = mkdtemp(pattern);
    engine::DataDirectory::SetOverride(dir);
    game::Configuration::ForgetAll();
    engine::Log::SetEcho(false);
    engine::Random::Seed(1234);
    const double startMegabytes = ProcessMegabytes("VmRSS");
    for (auto _ : state) {
        if (game::Startup() != 0) {
            state.SkipWithError("the game's configuration did not load");
            break;
        }
        game::PlayerProgress record;
        record.tutorialDone = true;
        record.Level = 4;
        record.BestScore = 1;
        record.level4x4Unlocked = true;
        game::PlayerProgressHelper::SavePlayerProgress(record);
        engine::Scene scene;
        engine::Picture picture(kWidth, kHeight);
        {
            DrawingHost host(scene, picture);
            host.SetQuitOnSignals(false);
            host.SetScreenSize(kWidth, kHeight);
            game::InstallGameScene(scene);
            game::GameDriver driver(host);
            driver.Settle();
            game::AutoPlayer player(driver, 7);
            player.Play(moves / 2, 1000);
            game::LevelManager::instance()->SetBoardSize(4, 4);
            game::GameManager::instance()->StartLevel();
            driver.Settle();
            player.Play(moves / 2, 1000);
            const double endMegabytes = ProcessMegabytes("VmRSS");
            host.RunFrames(60);  // a second at rest
            const auto end = picture.Canvas()->Figures();
            state.counters["drawn_frames"] = static_cast<double>(host.drawn);
            state.counters["textures"] = static_cast<double>(end.textures);
            state.counters["texture_MB"] = static_cast<double>(end.textureBytes) / (1 << 20);
            state.counters["peak_texture_MB"] = static_cast<double>(host.peak.textureBytes) / (1 << 20);
            state.counters["fonts"] = static_cast<double>(end.fonts);
            state.counters["peak_fonts"] = static_cast<double>(host.peak.fonts);
            state.counters["text_lines"] = static_cast<double>(end.textLines);
            state.counters["text_MB"] =
                static_cast<double>(picture.Canvas()->TextCache().CachedTextBytes()) / (1 << 20);
            state.counters["rss_end_MB"] = endMegabytes;
            state.counters["rss_rest_MB"] = ProcessMegabytes("VmRSS");
            state.counters["rss_peak_MB"] = ProcessMegabytes("VmHWM");
            state.counters["rss_start_MB"] = startMegabytes;
        }
        scene.Clear();
    }
    engine::DataDirectory::SetOverride({});
    game::Configuration::ForgetAll();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}
// Alone in its process for the resident figures to mean anything:
// mergeline_bench --benchmark_filter=WindowMemory
BENCHMARK(WindowMemoryOfALongGame)->Arg(0)->Arg(300)->Arg(60)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

#endif
