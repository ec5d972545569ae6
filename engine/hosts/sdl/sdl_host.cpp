#include "engine/hosts/sdl/sdl_host.h"

#include <SDL.h>

#include <algorithm>
#include <thread>

#include "engine/audio/mixer.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/hosts/frame_drawing.h"
#include "engine/hosts/game_area.h"
#include "engine/hosts/sdl/picture.h"
#include "engine/hosts/sdl/sdl_audio_device.h"
#include "engine/hosts/sdl/sdl_window.h"

namespace engine {
namespace {
// While in the background the host only waits for the window's events, this long at a time.
constexpr int kPausedWaitMilliseconds = 100;
// Taken while the program's statics are made, just after it was loaded: the start of the wait that
// the first frame's log line reports.
const std::chrono::steady_clock::time_point programStart = std::chrono::steady_clock::now();

class SteadyFrameClock : public FrameClock {
public:
    TimePoint Now() override { return std::chrono::steady_clock::now(); }
    void SleepUntil(TimePoint until) override { std::this_thread::sleep_until(until); }
    bool WaitForEvent(SdlWindow& window, int milliseconds) override {
        return window.WaitForEvent(milliseconds);
    }
};
}  // namespace

SdlHost::SdlHost() = default;

SdlHost::SdlHost(Scene& external) : Host(external) {}

SdlHost::~SdlHost() {
    audio_.reset();  // the sound thread reads the mixer, which the base class owns
}

std::unique_ptr<SdlHost> SdlHost::Open(const Options& options) {
    return Attach(std::unique_ptr<SdlHost>(new SdlHost()), options);
}

std::unique_ptr<SdlHost> SdlHost::Open(Scene& external, const Options& options) {
    return Attach(std::unique_ptr<SdlHost>(new SdlHost(external)), options);
}

std::unique_ptr<SdlHost> SdlHost::Attach(std::unique_ptr<SdlHost> host, const Options& options) {
    SdlWindow::Options windowOptions;
    windowOptions.width = options.width;
    windowOptions.height = options.height;
    // The host paces frames itself; vsync on top of that would halve the rate on displays whose
    // refresh does not line up with the target.
    windowOptions.vsync = false;
    windowOptions.keepAspect = options.keepAspect;
    host->window_ = SdlWindow::Open(windowOptions);
    if (!host->window_) return nullptr;
    host->clock_ = options.clock ? options.clock : std::make_shared<SteadyFrameClock>();
    SdlHost* self = host.get();
    host->window_->OnPause([self](bool paused) { self->Pause(paused); });
    host->window_->OnQuit([self] { self->RequestQuit(); });
    host->ReportGameArea();
    host->PresentOpeningFrame();
    if (options.audio) {
        Mixer& mixer = host->GetMixer();
        host->audio_ =
            std::make_unique<SdlAudioDevice>([&mixer](float* out, int frames) { mixer.Mix(out, frames); });
    }
    host->GetMixer().SetHeard(host->AudioOpen());
    return host;
}

bool SdlHost::ReportGameArea() {
    GameArea area = window_->Area();
    if (area.width < 1 || area.height < 1) return false;
    ReportScreenSize(area.width, area.height);
    return true;
}

// Whatever the caller does between opening the window and the first scene frame (building the
// scene, making sounds) would otherwise leave a blank or garbage window on screen meanwhile.
// LastFrame() stays empty: this is not a frame of the scene's clock.
void SdlHost::PresentOpeningFrame() {
    DrawList opening;
    BuildFrameDrawList(GetScene(), opening);
    window_->Present(opening, FrameClearColor(GetScene()));
}

std::uint32_t SdlHost::WindowId() const {
    return window_->WindowId();
}

bool SdlHost::AudioOpen() const {
    return audio_ && audio_->IsOpen();
}

double SdlHost::WaitForFrame() {
    int rate = std::max(1, GetScene().clock.targetFrameRate);
    auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
    if (!started_) {
        started_ = true;
        lastFrameStart_ = clock_->Now();
        nextFrame_ = lastFrameStart_ + period;
        return 1.0 / rate;
    }
    Clock::time_point now;
    if (Paused()) {
        clock_->WaitForEvent(*window_, kPausedWaitMilliseconds);
        now = clock_->Now();
        nextFrame_ = now + period;
    } else {
        if (resting_) {
            double wait = RestingFrameSeconds(GetScene().SecondsUntilDue(), 1.0 / rate);
            WaitForEventUntil(lastFrameStart_ + std::chrono::duration_cast<Clock::duration>(
                                                    std::chrono::duration<double>(wait)));
        } else if (clock_->Now() < nextFrame_) {
            clock_->SleepUntil(nextFrame_);
        }
        now = clock_->Now();
        // A late frame starts the schedule anew instead of rushing frames to catch up.
        nextFrame_ = now - nextFrame_ > period ? now + period : nextFrame_ + period;
    }
    double seconds = std::chrono::duration<double>(now - lastFrameStart_).count();
    lastFrameStart_ = now;
    return std::min(seconds, kMaxFrameSeconds);
}

void SdlHost::WaitForEventUntil(Clock::time_point until) {
    while (true) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - clock_->Now()).count();
        if (left <= 0) break;
        if (clock_->WaitForEvent(*window_, static_cast<int>(left))) return;
    }
    // SDL counts whole milliseconds: the rest of the last one is slept.
    clock_->SleepUntil(until);
}

void SdlHost::Poll() {
    window_->Poll();   // may pause, resume or quit through the callbacks
    ReportGameArea();  // a minimised window can report nothing: the last size stays
    // In the background no frame runs, but other windows may have drawn over ours meanwhile.
    if (Paused() && drawn_ && window_->TakeRedrawRequest()) window_->Present(LastFrame(), LastClearColor());
    const auto& pointer = window_->Pointer();
    // The window counts from the game area's top-left corner, y down; screen points from its
    // bottom-left, y up.
    ReportPointer(pointer.pressedThisFrame, pointer.held, pointer.releasedThisFrame,
                  {pointer.position.x, static_cast<float>(ScreenHeight()) - pointer.position.y});
    for (KeyPress press : window_->Keys()) ReportKey(press);
}

// A picture the same as the one on screen is not shown again: at rest the game's logic still runs
// every frame, but the window costs next to nothing.
void SdlHost::FrameDone(double /*seconds*/) {
    bool changed = DrawFrame();
    bool redraw = window_->TakeRedrawRequest();
    resting_ = !changed && !redraw && drawn_;
    if (resting_) {
        // A rest of some frames (not a tween's step that happened to change nothing): what only the
        // frames before it needed can go.
        if (++restingFrames_ == kFramesBeforeRelease) window_->ReleaseUnused();
        ++framesSkipped_;
        return;
    }
    restingFrames_ = 0;
    window_->Present(LastFrame(), LastClearColor());
    if (framesShown_++ == 0) {
        auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - programStart);
        Log::Line("first frame shown " + std::to_string(waited.count()) + " ms after the program started");
    }
    drawn_ = true;
}

void SdlHost::OnPauseChanged(bool paused) {
    if (audio_) audio_->SetPaused(paused);
    // No frame runs in the background: the window keeps this picture, the scene as the pause left it
    // (a drag let go of, not a piece floating where the finger was).
    if (paused && drawn_) window_->Present(LastFrame(), LastClearColor());
}

void SdlHost::OnFinished() {
    audio_.reset();
    GetMixer().SetHeard(false);
}

bool SdlHost::Share(const std::string& text, const std::string& link) {
    const std::string whole = link.empty() ? text : text + " " + link;
    if (SDL_SetClipboardText(whole.c_str()) == 0) return true;
    Log::Warning(std::string("the clipboard could not be written: ") + SDL_GetError());
    return Host::Share(text, link);
}

bool SdlHost::Screenshot(const std::string& path) {
    if (!drawn_) DrawFrame();
    return Picture::WritePng(LastFrame(), ScreenWidth(), ScreenHeight(), LastClearColor(), path);
}

}  // namespace engine
