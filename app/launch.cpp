/*
 * Takes parsed options to an exit code in three steps that build on each other. Prepare fixes
 * process-wide state, so it has to run before the data directory is locked or a random number is
 * drawn. Launch then opens one of two hosts, and RunToTheEnd plays it and writes the files asked
 * for. Failure travels as nullptr or kRunFailed after a line on stderr, and the caller has to
 * check for both.
 */
#include "app/launch.h"

#include <chrono>
#include <iostream>
#include <string>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/hosts/headless_host.h"
#include "engine/storage/data_directory.h"
#include "game/core/daily_board.h"

#ifdef MERGELINE_HAVE_SDL
#include <SDL.h>

#include "engine/hosts/sdl/picture.h"
#include "engine/hosts/sdl/sdl_host.h"
#endif

namespace app {
namespace {

// Mixes two clocks so the seed does not hang on the wall time alone. The multiplier is odd, so
// distinct steady counts stay distinct when the unsigned product wraps.
std::uint64_t ClockSeed() {
    auto wall = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    auto steady = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    return wall ^ (steady * 0x9e3779b97f4a7c15ull);
}

std::unique_ptr<engine::Host> OpenHeadless(const engine::HostOptions& options, bool recordSound) {
    auto host = std::make_unique<engine::HeadlessHost>();
    // Width 0 means no size was given and leaves the host's own.
    if (options.width > 0) host->SetScreenSize(options.width, options.height);
    if (options.step) host->SetStep(*options.step);
    // From the first frame on, so the recording starts with the game.
    if (recordSound) host->SetAudioCapture(true);
#ifdef MERGELINE_HAVE_SDL
    // Without SDL the host gets no PNG writer, which is why Launch refuses --screenshot in such a
    // build.
    host->SetPictureWriter(&engine::Picture::WritePng);
#endif
    return host;
}

std::unique_ptr<engine::Host> OpenWindow(const engine::HostOptions& options) {
#ifdef MERGELINE_HAVE_SDL
    engine::SdlHost::Options window;
    if (options.width > 0) {
        window.width = options.width;
        window.height = options.height;
    }
    auto host = engine::SdlHost::Open(window);
    if (!host) std::cerr << "mergeline: no window could be opened; --headless runs without one\n";
    return host;
#else
    (void)options;
    std::cerr << "mergeline: this build has no window (SDL was not found); --headless runs without one\n";
    return nullptr;
#endif
}

}  // namespace

std::string AlreadyRunningMessage() {
    return "mergeline is already running with this data (" + engine::DataDirectory::Path().string() + ")";
}

void SayCannotStart(const Options& options, const std::string& message) {
    std::cerr << message << '\n';
#ifdef MERGELINE_HAVE_SDL
    if (!options.host.headless && !options.clearData)
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "mergeline", (message + ".").c_str(), nullptr);
#else
    (void)options;
#endif
}

std::uint64_t Prepare(const Options& options) {
    const engine::HostOptions& host = options.host;
    if (!host.dataDir.empty()) engine::DataDirectory::SetOverride(host.dataDir);
    game::daily_board::SetDate(options.date);
    // Tested as an optional, so --seed 0 is a real seed and does not fall back to the clock.
    std::uint64_t seed = host.seed ? *host.seed : ClockSeed();
    engine::Random::Seed(seed);
    if (!host.seed) engine::Log::Line("random seed " + std::to_string(seed) + " (repeat with --seed)");
    return seed;
}

std::unique_ptr<engine::Host> Launch(const Options& options) {
    const engine::HostOptions& host = options.host;
#ifndef MERGELINE_HAVE_SDL
    if (!host.screenshot.empty()) {
        std::cerr << "mergeline: --screenshot needs the picture writer, which this build lacks (no SDL)\n";
        return nullptr;
    }
#endif
    return host.headless ? OpenHeadless(host, !options.audioOut.empty()) : OpenWindow(host);
}

int RunToTheEnd(engine::Host& host, const Options& options) {
    // --frames 0 counts as given, so it skips the open-ended Run below.
    if (options.host.frames) {
        host.RunFrames(*options.host.frames);
        host.RequestQuit();
    } else if (!host.Finished()) {
        host.Run();
    }
    if (!options.host.screenshot.empty() && !host.Screenshot(options.host.screenshot)) return kRunFailed;
    return WriteSound(host, options);
}

int WriteSound(engine::Host& host, const Options& options) {
    if (options.audioOut.empty()) return 0;
    // A window host gives null here and ends in the error below; ParseCommandLine already turns
    // down --audio-out without --headless.
    auto* headless = dynamic_cast<engine::HeadlessHost*>(&host);
    if (headless && headless->WriteAudioCapture(options.audioOut)) return 0;
    std::cerr << "mergeline: --audio-out: cannot write '" << options.audioOut << "'\n";
    return kRunFailed;
}

}  // namespace app
