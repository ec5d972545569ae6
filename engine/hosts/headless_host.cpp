/*
 * Runs a scene without a window, at a fixed step and without waiting. In each frame WaitForFrame
 * hands out the step, Poll turns the queued pointer and key calls into input, and after the scene
 * has run FrameDone moves the mixer on by the same length of time. The picture is only marked as
 * pending there, and is built when Screenshot or LastFrame needs it. Hosts share the signal
 * handlers through one count.
 */
#include "engine/hosts/headless_host.h"

#include <algorithm>

#include "engine/audio/mixer.h"
#include "engine/audio/wav.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/drawing/screen.h"
#include "engine/hosts/frame_drawing.h"
#include "engine/hosts/termination_signals.h"

namespace engine {
namespace {

// Hosts watching now: the first one in installs the handlers and the last one out removes them.
int watchers = 0;

}  // namespace

HeadlessHost::HeadlessHost() {
    Init();
}

HeadlessHost::HeadlessHost(Scene& external) : Host(external) {
    Init();
}

HeadlessHost::~HeadlessHost() {
    WatchSignals(false);
}

void HeadlessHost::Init() {
    ReportScreenSize(width_, height_);
    captureRate_ = GetMixer().SampleRate();
    GetMixer().SetHeard(false);  // until a recording keeps the sound
}

void HeadlessHost::SetScreenSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        Log::Line("headless screen size " + std::to_string(width) + " x " + std::to_string(height) +
                  " refused: both sides must be positive");
        return;
    }
    width_ = width;
    height_ = height;
    safeArea_ = Rect{0, 0, static_cast<float>(width), static_cast<float>(height)};
    ReportScreenSize(width_, height_);
}

void HeadlessHost::SetSafeArea(Rect area) {
    safeArea_ = area;
    Screen::safeArea = area;
}

void HeadlessHost::PointerDown(Vec2 screenPoint) {
    queued_.push_back({PointerEvent::Down, screenPoint});
}

void HeadlessHost::PointerMove(Vec2 screenPoint) {
    queued_.push_back({PointerEvent::Move, screenPoint});
}

void HeadlessHost::PointerUp(Vec2 screenPoint) {
    queued_.push_back({PointerEvent::Up, screenPoint});
}

void HeadlessHost::KeyDown(KeyPress press) {
    queuedKeys_.push_back(press);
}

void HeadlessHost::WatchSignals(bool watch) {
    if (watch == watchingSignals_) return;
    watchingSignals_ = watch;
    // The early return above keeps each host to one share of the count.
    if (watch && watchers++ == 0) termination::Install();
    if (!watch && --watchers == 0) termination::Remove();
}

bool HeadlessHost::SetStep(double seconds) {
    // Negated so that NaN, which fails both comparisons, is refused too.
    if (!(seconds > 0 && seconds <= kMaxStep)) {
        Log::Line("headless step " + std::to_string(seconds) + " s refused: it must be above 0 and at most " +
                  std::to_string(kMaxStep) + " s");
        return false;
    }
    step_ = seconds;
    return true;
}

void FrameTimes::Add(int micros) {
    // One slot more than kBuckets: index 20000 gathers the frames of 20000 microseconds or longer.
    if (counts.empty()) counts.assign(kBuckets + 1, 0);
    micros = std::max(micros, 0);
    ++counts[static_cast<std::size_t>(std::min(micros, kBuckets))];
    ++frames;
    max = std::max(max, micros);
}

void FrameTimes::Clear() {
    counts.clear();
    frames = 0;
    max = 0;
}

std::optional<int> FrameTimes::Percentile(int percent) const {
    if (frames == 0) return std::nullopt;
    // Nearest rank: the first time whose running count reaches percent of the frames.
    const std::uint64_t rank =
        std::max<std::uint64_t>(1, (frames * static_cast<std::uint64_t>(percent) + 99) / 100);
    // Adding 99 before dividing rounds the rank up: 50 percent of 5 frames gives 349 / 100 = 3,
    // the third shortest. At 0 percent the floor of 1 answers the shortest.
    std::uint64_t seen = 0;
    for (int t = 0; t <= kBuckets; ++t) {
        seen += counts[static_cast<std::size_t>(t)];
        // The last slot mixes lengths, so the exact maximum stands in for them.
        if (seen >= rank) return t == kBuckets ? max : t;
    }
    return max;
}

void HeadlessHost::SetFrameTiming(bool on) {
    if (on && !timing_) frameMicros_.Clear();
    timing_ = on;
}

double HeadlessHost::WaitForFrame() {
    // Repeated every frame, so a change made through SetQuitOnSignals takes hold at the next one.
    WatchSignals(quitOnSignals_);
    if (timing_) frameStart_ = std::chrono::steady_clock::now();
    return step_;
}

void HeadlessHost::Poll() {
    // The screen is shared by everything in the process; this host is the authority while it runs.
    ReportScreenSize(width_, height_);
    Screen::safeArea = safeArea_;

    bool pressed = false, released = false;
    // A press and its release in one batch set both flags and leave held_ false; the position
    // follows even the events that are otherwise ignored.
    for (const QueuedPointer& q : queued_) {
        position_ = q.point;
        if (q.event == PointerEvent::Down && !held_) {
            pressed = true;
            held_ = true;
        } else if (q.event == PointerEvent::Up && held_) {
            released = true;
            held_ = false;
        }
    }
    queued_.clear();
    ReportPointer(pressed, held_, released, position_);
    for (KeyPress press : queuedKeys_) ReportKey(press);
    queuedKeys_.clear();

    // Poll runs inside a frame, so the request only sets a flag here; Host::Step then skips the
    // scene and finishes.
    if (watchingSignals_ && termination::Take()) {
        Log::Line("headless run interrupted by a signal: quitting");
        RequestQuit();
    }
}

void HeadlessHost::FrameDone(double seconds) {
    drawn_ = true;
    DrawLater();
    // Sound advances with the frames so clips end when they would on a device; nobody listens.
    Mixer& mixer = GetMixer();
    // The fraction carries over: at 1/240 s and 44100 Hz a frame owes 183.75, so four frames sound
    // 183, 184, 184 and 184, which is 735 in all.
    samplesOwed_ += mixer.SampleRate() * seconds;
    // A hair under a whole sample counts as one: 44100 / 60 in floating point is 734.9999...
    int frames = static_cast<int>(samplesOwed_ + 1e-6);
    // Rounding up by that hair can leave a tiny negative rest, hence the floor at 0.
    samplesOwed_ = std::max(0.0, samplesOwed_ - frames);
    if (capturing_) {
        audioScratch_.resize(static_cast<size_t>(frames) * 2);
        mixer.Mix(audioScratch_.data(), frames);
        capture_.insert(capture_.end(), audioScratch_.begin(), audioScratch_.end());
    } else {
        mixer.Advance(frames);  // the same clips end at the same frames, and no sample is made
    }
    if (timing_) {
        auto took = std::chrono::steady_clock::now() - frameStart_;
        frameMicros_.Add(
            static_cast<int>(std::chrono::duration_cast<std::chrono::microseconds>(took).count()));
    }
}

void HeadlessHost::SetAudioCapture(bool capture) {
    if (capture && !capturing_) capture_.clear();
    capturing_ = capture;
    GetMixer().SetHeard(capture);
}

bool HeadlessHost::WriteAudioCapture(const std::string& path) const {
    return WriteWav(path, capture_, 2, captureRate_);
}

bool HeadlessHost::Screenshot(const std::string& path) {
    if (!pictureWriter_) {
        Log::Warning("no picture written to " + path + ": this build has no picture writer");
        return false;
    }
    // Before the first frame there may be no drawing pending, so the scene is drawn here; later
    // LastFrame builds it on demand.
    if (!drawn_) DrawFrame();
    return pictureWriter_(LastFrame(), width_, height_, LastClearColor(), path);
}

}  // namespace engine
