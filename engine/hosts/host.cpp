/*
 * Drives a scene frame by frame and keeps the state the concrete hosts share. Step takes its
 * length from WaitForFrame, opens the input's frame, lets Poll report what is new, and runs the
 * scene and FrameDone unless the application is paused or quitting. Drawing is separate: DrawLater
 * marks a frame as undrawn, and LastFrame or LastClearColor builds it when asked. Hosts alive
 * together are linked through previous_, with the current one at the head.
 */
#include "engine/hosts/host.h"

#include <algorithm>
#include <cstdio>

#include "engine/audio/mixer.h"
#include "engine/core/current_stack.h"
#include "engine/core/scene.h"
#include "engine/drawing/image_library.h"
#include "engine/drawing/screen.h"
#include "engine/hosts/frame_drawing.h"

namespace engine {
namespace {
Host* currentHost = nullptr;
}  // namespace

Host::Host() : ownedScene_(std::make_unique<Scene>()), scene_(ownedScene_.get()) {
    mixer_ = std::make_unique<Mixer>();
    previous_ = currentHost;
    currentHost = this;
}

Host::Host(Scene& external) : scene_(&external) {
    mixer_ = std::make_unique<Mixer>();
    previous_ = currentHost;
    currentHost = this;
}

Host::~Host() {
    LeaveCurrentStack(currentHost, this, &Host::previous_);
}

Host* Host::Current() {
    return currentHost;
}

// At a period of 1/60 s, work due in 0.05 s rests 0.05 s and work due in 3 s rests 0.1 s; a period
// of 0.1 s or more is answered unchanged.
double Host::RestingFrameSeconds(double secondsUntilDue, double period) {
    if (!(period < kMaxFrameSeconds)) return period;
    if (!(secondsUntilDue > period)) return period;  // NaN too: as if due now
    return std::min(secondsUntilDue, kMaxFrameSeconds);
}

void Host::Announce(const std::string& line) {
    if (!announceOnStderr_) return;
    const std::string text = "announce: " + line + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

bool Host::Share(const std::string& text, const std::string& link) {
    Announce(link.empty() ? text : text + " " + link);
    return false;
}

int Host::ScreenWidth() const {
    return Screen::width;
}

int Host::ScreenHeight() const {
    return Screen::height;
}

int Host::RunFrames(int n) {
    int ran = 0;
    for (; ran < n && !finished_; ++ran) Step();
    return ran;
}

void Host::Run() {
    while (!finished_) Step();
}

void Host::RequestQuit() {
    quitRequested_ = true;
    // Inside a frame only the flag is set; Step finishes once inFrame_ is cleared.
    if (!inFrame_) Finish();
}

void Host::Pause(bool paused) {
    if (finished_ || paused == paused_) return;
    paused_ = paused;
    scene_->ApplicationPause(paused);
    // What the pause handlers changed (a gesture ended, a piece set down) is what the paused
    // application shows, not the frame before them.
    if (paused && everDrawn_) DrawLater();
    OnPauseChanged(paused);
}

void Host::Step() {
    if (finished_) return;
    inFrame_ = true;
    double seconds = WaitForFrame();
    // Must come before Poll, whose ReportKey appends to this frame's keys.
    Input::BeginFrame();
    Poll();
    // Poll may just have paused or quit, and then the scene must not run this frame.
    if (!quitRequested_ && !paused_) {
        scene_->Frame(seconds);
        FrameDone(seconds);
    }
    inFrame_ = false;
    if (quitRequested_) Finish();
}

void Host::Finish() {
    if (finished_) return;
    // Set before the handlers run, so a RequestQuit from one of them returns above without a
    // second round.
    finished_ = true;
    scene_->ApplicationQuit();
    OnFinished();
}

bool Host::DrawFrame() {
    drawPending_ = false;
    building_.Clear();
    BuildFrameDrawList(*scene_, building_);
    Color clear = FrameClearColor(*scene_);
    std::uint64_t images = ImageLibrary::Changes();
    // Compared before the swap, while lastFrame_ still holds the previous picture. A moved image
    // count is a difference even when the two lists are equal.
    bool changed = !everDrawn_ || clear != lastClear_ || images != lastImages_ || !(building_ == lastFrame_);
    // The old list becomes building_, which the next DrawFrame clears before filling it.
    lastFrame_.Swap(building_);
    lastClear_ = clear;
    lastImages_ = images;
    everDrawn_ = true;
    return changed;
}

// Drawing on demand changes nothing the game sees, so a const look may do it.
const DrawList& Host::LastFrame() const {
    if (drawPending_) const_cast<Host*>(this)->DrawFrame();
    return lastFrame_;
}

Color Host::LastClearColor() const {
    if (drawPending_) const_cast<Host*>(this)->DrawFrame();
    return lastClear_;
}

void Host::ReportPointer(bool pressedThisFrame, bool held, bool releasedThisFrame, Vec2 screenPoint) {
    Input::pointer.pressedThisFrame = pressedThisFrame;
    Input::pointer.held = held;
    Input::pointer.releasedThisFrame = releasedThisFrame;
    Input::pointer.position = screenPoint;
}

void Host::ReportKey(KeyPress press) {
    Input::keys.push_back(press);
}

void Host::ReportScreenSize(int width, int height) {
    if (width == Screen::width && height == Screen::height) return;
    Screen::SetSize(width, height);
}

}  // namespace engine
