#include "game/tools/game_driver.h"

#include <cmath>

#include "engine/core/scene.h"
#include "engine/drawing/keys.h"
#include "engine/hosts/headless_host.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_input.h"

namespace game {
namespace {

// Game time may be slowed or stopped (a paused application runs no scene frames at all); waits are
// also bounded in frames, at this many times the frames the game time would take at full speed.
constexpr long long kFrameSlack = 4;

// At the host's step: a run at 1/240 s takes four times the frames of one at 1/60 s for the same wait.
long long FramesFor(double seconds, double step) {
    return static_cast<long long>(std::ceil(seconds / step)) * kFrameSlack + 1;
}

}  // namespace

GameDriver::GameDriver(engine::HeadlessHost& host) : host_(host), probe_(host.GetScene()) {}

bool GameDriver::Running() const {
    return !host_.Finished() && !host_.QuitRequested();
}

void GameDriver::Frames(int n) {
    if (Running()) host_.RunFrames(n);
}

template <class Done>
bool GameDriver::RunUntil(Done done, double seconds, long long frameCap) {
    const engine::Clock& clock = host_.GetScene().clock;
    const double end = clock.time + seconds;
    for (long long ran = 0; Running(); ++ran) {
        if (done()) return true;
        if (clock.time >= end - 1e-6 || ran >= frameCap) return false;
        host_.RunFrames(1);
    }
    return false;
}

void GameDriver::Wait(double seconds) {
    const engine::Clock& clock = host_.GetScene().clock;
    const double end = clock.time + seconds;
    RunUntil([&] { return clock.time >= end - 1e-6; }, seconds, FramesFor(seconds, host_.Step()));
}

bool GameDriver::Settle() {
    Frames(1);
    return RunUntil([this] { return probe_.InputAccepted() || probe_.ResultScreenOpen(); }, kSettleSeconds,
                    FramesFor(kSettleSeconds, host_.Step()));
}

std::string GameDriver::Press(double x, double y) {
    if (fingerDown_) return "the pointer is already pressed";
    std::optional<engine::Vec2> at = probe_.CellToScreen(x, y);
    if (!at) return "there is no board on screen to press on";
    host_.PointerDown(*at);
    fingerDown_ = pressed_ = true;
    cellX_ = x;
    cellY_ = y;
    point_ = *at;
    Frames(1);
    return {};
}

std::string GameDriver::MoveTo(double x, double y, double stepCells) {
    if (!fingerDown_) return "the pointer is not pressed";
    if (!(stepCells > 0)) return "a move needs a step above 0 cells";
    const double fromX = cellX_, fromY = cellY_;
    const double distance = std::hypot(x - fromX, y - fromY);
    const int steps = static_cast<int>(std::ceil(distance / stepCells - 1e-9));
    for (int i = 1; i <= steps && Running(); ++i) {
        const double share = static_cast<double>(i) / steps;
        if (std::string why = StepTo(fromX + (x - fromX) * share, fromY + (y - fromY) * share); !why.empty())
            return why;
    }
    return {};
}

std::string GameDriver::StepTo(double x, double y) {
    if (!fingerDown_) return "the pointer is not pressed";
    std::optional<engine::Vec2> at = probe_.CellToScreen(x, y);
    if (!at) return "the board left the screen during the move";
    // A finger the host let go of at a pause still moves, but the game hears nothing of it.
    if (pressed_) host_.PointerMove(*at);
    cellX_ = x;
    cellY_ = y;
    point_ = *at;
    Frames(1);
    return {};
}

std::string GameDriver::MoveBy(double dx, double dy) {
    return StepTo(cellX_ + dx, cellY_ + dy);
}

std::string GameDriver::Release() {
    if (!fingerDown_) return "the pointer is not pressed";
    if (pressed_) host_.PointerUp(point_);
    fingerDown_ = pressed_ = false;
    Frames(1);
    return {};
}

void GameDriver::Pause(bool paused) {
    const bool pausing = paused && !host_.Paused();
    host_.Pause(paused);
    // As the window does on losing focus: the release of a button or finger held meanwhile would never
    // arrive, so the host lets go now (the game has already ended the gesture on hearing the pause).
    if (pausing && host_.Paused() && pressed_) {
        host_.PointerUp(point_);
        pressed_ = false;
    }
}

std::string GameDriver::Drag(double x1, double y1, double x2, double y2, double stepCells) {
    if (std::string why = Press(x1, y1); !why.empty()) return why;
    if (std::string why = MoveTo(x2, y2, stepCells); !why.empty()) {
        Release();
        return why;
    }
    Frames(1);
    return Release();
}

std::string GameDriver::Flick(double x1, double y1, double x2, double y2, int steps) {
    if (std::string why = Press(x1, y1); !why.empty()) return why;
    for (int i = 1; i <= steps && Running(); ++i) {
        const double share = static_cast<double>(i) / steps;
        if (std::string why = StepTo(x1 + (x2 - x1) * share, y1 + (y2 - y1) * share); !why.empty()) {
            Release();
            return why;
        }
    }
    return Release();
}

std::string GameDriver::Click(const std::string& name) {
    std::string why;
    engine::Button* button = probe_.FindButton(name, why);
    if (!button) return why;
    if (!engine::UIInput::Click(*button))
        return "the button '" + name + "' takes no click now (covered, not interactable, or touch is off)";
    return {};
}

std::string GameDriver::Key(const std::string& name) {
    const std::optional<engine::KeyPress> press = engine::KeyFromName(name);
    if (!press) return "unknown key '" + name + "' (the keys: " + engine::KeyNames() + ")";
    host_.KeyDown(*press);
    Frames(1);
    return {};
}

std::string GameDriver::ClickNext() {
    // A result screen fades in and a click locks touches for a moment: try again for a while.
    bool clicked = false;
    RunUntil(
        [&] {
            engine::Button* next = probe_.ResultNextButton();
            clicked = next && engine::UIInput::Click(*next);
            return clicked || !probe_.ResultScreenOpen();
        },
        kClickSeconds, FramesFor(kClickSeconds, host_.Step()));
    return clicked ? std::string() : std::string("the result screen's Next button took no click");
}

}  // namespace game
