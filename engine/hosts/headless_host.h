// The host without a window: fixed frames (1/60 s unless set otherwise) as fast as the machine runs
// them, a screen of a set size, a pointer driven by calls (tests, scripts), pictures through an
// injected PNG writer, and the mixer's output advanced one frame's worth each frame, kept on request
// as a recording of the run. The draw list is built only when asked for (LastFrame, Screenshot): a
// run without pictures pays for the game's logic alone.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/hosts/host.h"

namespace engine {

// Frame times counted without keeping every sample, so a run of millions of frames stays small: one
// counter per microsecond up to kBuckets, longer frames in the last one (their maximum is kept exactly).
struct FrameTimes {
    static constexpr int kBuckets = 20000;
    std::vector<std::uint32_t> counts;
    std::uint64_t frames = 0;
    int max = 0;

    void Add(int micros);
    void Clear();
    // The smallest time at or below which `percent` (0 to 100) of the frames lie; none without frames.
    std::optional<int> Percentile(int percent) const;
};

class HeadlessHost : public Host {
public:
    static constexpr double kStep = 1.0 / 60.0;
    // The longest frame the window ever runs (SdlHost::kMaxFrameSeconds); a step above it would
    // play a game no window shows.
    static constexpr double kMaxStep = 0.1;
    static constexpr int kDefaultWidth = 540;
    static constexpr int kDefaultHeight = 960;

    // Draws a frame's list at a size and writes it as PNG; false when it could not. The writer lives
    // with SDL (Picture::WritePng), outside the engine library, so whoever links it passes it in.
    using PictureWriter = std::function<bool(const DrawList& frame, int width, int height, Color clear,
                                             const std::string& path)>;

    HeadlessHost();
    explicit HeadlessHost(Scene& external);
    ~HeadlessHost() override;

    // Sizes that are not positive are refused (log line, the size stays). Resets the safe area to
    // the whole screen, as a rotation or a new device would.
    void SetScreenSize(int width, int height);
    void SetSafeArea(Rect area);
    void SetPictureWriter(PictureWriter writer) { pictureWriter_ = std::move(writer); }
    // The game time of one frame. A step that is not in (0, kMaxStep] is refused (log line, the step
    // stays); the sound still advances by its exact share of samples, frame after frame.
    bool SetStep(double seconds);
    double Step() const { return step_; }

    // While on, the wall time of every frame run (polling, the scene's frame, the sound), in whole
    // microseconds, is kept; turning it on drops what was kept before.
    void SetFrameTiming(bool on);
    const FrameTimes& FrameMicroseconds() const { return frameMicros_; }

    // The primary pointer, in screen points (bottom-left origin, y up). Calls are queued and take
    // effect at the next frame's poll, in order: a press and a release queued before one frame both
    // reach that frame (pressed and released this frame, not held). A press while held and a release
    // while not held are ignored, like a second finger on the window.
    void PointerDown(Vec2 screenPoint);
    void PointerMove(Vec2 screenPoint);
    void PointerUp(Vec2 screenPoint);
    // A key press, queued like the pointer's calls: every key queued before a frame reaches it, in order.
    void KeyDown(KeyPress press);

    // While running (Run or RunFrames), SIGINT and SIGTERM quit the application after the frame
    // under way, as closing the window does. On by default; off for embedding in other programs.
    void SetQuitOnSignals(bool quit) { quitOnSignals_ = quit; }

    bool Screenshot(const std::string& path) override;

    // No device to buzz: the buzzes are counted instead (and the last one's length kept), for tests.
    void Vibrate(int milliseconds) override {
        ++vibrations_;
        lastVibration_ = milliseconds;
    }
    long long Vibrations() const { return vibrations_; }
    int LastVibration() const { return lastVibration_; }
    // No clipboard either: what was shared last is kept (for tests) and said as every host says it.
    bool Share(const std::string& text, const std::string& link) override {
        lastShared_ = link.empty() ? text : text + " " + link;
        return Host::Share(text, link);
    }
    const std::string& LastShared() const { return lastShared_; }

    // Turned on, it drops any earlier recording and from the next frame on keeps every sample the
    // mixer renders (interleaved stereo at the mixer's rate, one frame's worth per frame run: 735
    // sample frames at 44100 Hz and 1/60 s; paused frames draw and sound nothing). Turned off, it keeps
    // nothing more; what was kept stays for WriteAudioCapture. Asking for the current state changes nothing.
    void SetAudioCapture(bool capture);
    bool AudioCaptureOn() const { return capturing_; }
    const std::vector<float>& AudioCapture() const { return capture_; }
    // The recording as a 16-bit stereo WAV at the mixer's rate (empty if nothing was kept); false,
    // with a log line naming the file, when it cannot be written.
    bool WriteAudioCapture(const std::string& path) const;

protected:
    double WaitForFrame() override;
    void Poll() override;
    void FrameDone(double seconds) override;
    void OnFinished() override { WatchSignals(false); }

private:
    enum class PointerEvent { Down, Move, Up };
    struct QueuedPointer {
        PointerEvent event;
        Vec2 point;
    };

    void Init();
    void WatchSignals(bool watch);

    double step_ = kStep;
    bool timing_ = false;
    std::chrono::steady_clock::time_point frameStart_{};
    FrameTimes frameMicros_;
    double samplesOwed_ = 0;  // the fraction of a sample frame the steps so far have not sounded
    int width_ = kDefaultWidth;
    int height_ = kDefaultHeight;
    Rect safeArea_{0, 0, kDefaultWidth, kDefaultHeight};
    PictureWriter pictureWriter_;
    std::vector<QueuedPointer> queued_;
    std::vector<KeyPress> queuedKeys_;
    bool held_ = false;
    Vec2 position_{};
    bool drawn_ = false;
    bool quitOnSignals_ = true;
    bool watchingSignals_ = false;
    long long vibrations_ = 0;
    int lastVibration_ = 0;
    std::string lastShared_;
    std::vector<float> audioScratch_;
    bool capturing_ = false;
    std::vector<float> capture_;
    int captureRate_ = 0;
};

}  // namespace engine
