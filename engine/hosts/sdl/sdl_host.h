// The window host: one resizable portrait window, mouse and touch as the primary pointer, the world
// and the UI drawn by the SDL canvas, the sound card fed by the host's mixer, frames paced to the
// scene clock's target rate. Minimised or unfocused: application pause; closed, SIGINT or SIGTERM:
// application quit, then Run returns. Every frame runs the game's logic and builds its draw list, but
// a picture the same as the one on screen is not shown again (unless the window was exposed,
// resized or focused), so a window at rest costs next to nothing. While the picture stands still
// the host does not even pace at the target rate: it waits for input, or for the scene's next
// scheduled work (a delayed call, a timed routine), at most a capped frame's length, and the frame
// that follows counts the time waited, so the logic keeps its clock.
//
// The screen the game sees is the window's game area (SdlWindow): resized to any shape, the window
// keeps the game's proportions with bars beside it, and Screen, the pointer and pictures all count in
// that area. Opening shows a first frame at once (the clear colour and whatever the scene already
// holds), so the window is never blank while the caller builds the scene.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/hosts/host.h"

namespace engine {

class SdlAudioDevice;
class SdlWindow;

// The time the window paces its frames by, and its waits. The host uses the machine's steady clock
// unless its options give another: a test passes one whose time moves only when the host waits (or
// the test moves it), so what a frame counts does not depend on how busy the machine is.
class FrameClock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    virtual ~FrameClock() = default;
    virtual TimePoint Now() = 0;
    virtual void SleepUntil(TimePoint until) = 0;
    // Waits up to `milliseconds` for the window's next event; true when one is waiting.
    virtual bool WaitForEvent(SdlWindow& window, int milliseconds) = 0;
};

class SdlHost : public Host {
public:
    // kMaxFrameSeconds and RestingFrameSeconds (Host) pace it.

    struct Options {
        int width = 540;  // logical window size; the drawable (and the screen) may be larger
        int height = 960;
        bool audio = true;
        // The game area keeps width : height when the window is resized (bars fill the rest).
        bool keepAspect = true;
        // None: the machine's steady clock and SDL's own waits.
        std::shared_ptr<FrameClock> clock;
    };

    // nullptr, with a log line saying why, when no window can be opened (no display).
    static std::unique_ptr<SdlHost> Open(const Options& options);
    static std::unique_ptr<SdlHost> Open(Scene& external, const Options& options);
    ~SdlHost() override;

    // The frame drawn last, at the game area's size (no bars), through the software picture path.
    bool Screenshot(const std::string& path) override;
    // Onto the system's clipboard (SDL's), else said as every host says it.
    bool Share(const std::string& text, const std::string& link) override;

    SdlWindow& Window() { return *window_; }
    // The id SDL puts in this window's events (tests push events with it).
    std::uint32_t WindowId() const;
    bool AudioOpen() const;
    // Frames whose picture went to the screen, and frames whose picture was the one already there.
    long long FramesShown() const { return framesShown_; }
    long long FramesSkipped() const { return framesSkipped_; }

protected:
    double WaitForFrame() override;
    void Poll() override;
    void FrameDone(double seconds) override;
    void OnPauseChanged(bool paused) override;
    void OnFinished() override;

private:
    using Clock = std::chrono::steady_clock;

    SdlHost();
    explicit SdlHost(Scene& external);
    static std::unique_ptr<SdlHost> Attach(std::unique_ptr<SdlHost> host, const Options& options);
    // Reports the game area as the screen size; false while the window has no drawable at all.
    bool ReportGameArea();
    void PresentOpeningFrame();
    // Returns at `until`, or as soon as an event (input, the window, a quit) is waiting.
    void WaitForEventUntil(Clock::time_point until);

    std::unique_ptr<SdlWindow> window_;
    std::unique_ptr<SdlAudioDevice> audio_;
    std::shared_ptr<FrameClock> clock_;
    Clock::time_point lastFrameStart_{};
    Clock::time_point nextFrame_{};
    bool started_ = false;
    bool drawn_ = false;
    bool resting_ = false;  // the last frame's picture was the one already on screen
    long long framesShown_ = 0;
    long long framesSkipped_ = 0;
    static constexpr int kFramesBeforeRelease = 10;
    int restingFrames_ = 0;  // frames in a row that showed nothing new
};

}  // namespace engine
