// Drives the real game on the headless host the way a finger would: pointer gestures in board
// cells (through the camera onto the screen points where the pieces are drawn, the points a finger
// touches, then the host's pointer, the ray cast and the drag controller), frames, game-time waits,
// waiting for the board to settle, application pauses, and button clicks through the UI hit test.
// The script player, the built-in players and the play tests all play through it.
//
// A pause lets go of the pointer as the window does when it loses focus: the game has ended the
// gesture, but the finger is still on the glass. Until it is lifted its moves and its lift reach
// nobody, and it cannot press again.
#pragma once

#include <string>

#include "engine/math/vec.h"
#include "game/tools/game_probe.h"

namespace engine {
class HeadlessHost;
}

namespace game {

class GameDriver {
public:
    // A pointer move covers at most this much of a cell a frame.
    static constexpr double kMaxStepCells = 0.1;
    // A settle gives up after this much game time.
    static constexpr double kSettleSeconds = 30;
    static constexpr double kClickSeconds = 5;

    explicit GameDriver(engine::HeadlessHost& host);

    engine::HeadlessHost& Host() { return host_; }
    const GameProbe& Probe() const { return probe_; }
    // False once the application has quit.
    bool Running() const;

    void Frames(int n);
    // Runs frames until `seconds` of game time have passed (or, with game time stopped, until a
    // generous number of frames has run).
    void Wait(double seconds);
    // Runs at least one frame, then frames until input would be accepted again or a result screen
    // is open. False when neither happened within kSettleSeconds of game time.
    bool Settle();

    // Gestures. Each answers empty on success, else what stopped it (no board to aim at, ...).
    std::string Press(double x, double y);
    // In a straight line from where the pointer is, at most `stepCells` a frame.
    std::string MoveTo(double x, double y, double stepCells = kMaxStepCells);
    // One pointer move to the cell and one frame, however far it is.
    std::string StepTo(double x, double y);
    // One pointer move by (dx, dy) cells from where the pointer is, in one frame however far.
    std::string MoveBy(double dx, double dy);
    std::string Release();
    // Press, move (at most `stepCells` a frame), hold one frame, release.
    std::string Drag(double x1, double y1, double x2, double y2, double stepCells = kMaxStepCells);
    // A finger's fast gesture: the press, then `steps` equal moves to (x2, y2), one a frame however
    // far each goes, then the release in the frame after the last move (steps + 2 frames in all).
    std::string Flick(double x1, double y1, double x2, double y2, int steps);
    // Clicks the button on the scene object of that name through the UI hit test.
    std::string Click(const std::string& name);
    // Presses the key of that name (engine::KeyFromName), then runs one frame.
    std::string Key(const std::string& name);
    // Clicks "Next" on the open result screen, waiting up to kClickSeconds for it to take the click.
    std::string ClickNext();

    // The application goes to the background (true) or comes back (false). Going while pressed,
    // the host lets go of the pointer; the finger stays down until Release lifts it.
    void Pause(bool paused);

    // The finger touches the screen (from Press to Release, whatever a pause did meanwhile).
    bool FingerDown() const { return fingerDown_; }
    // The host holds the pointer: the finger is down and no pause has let go of it since.
    bool Pressed() const { return pressed_; }

private:
    // Frames while the condition is false, for at most `seconds` of game time and `frameCap` frames;
    // answers whether the condition came true.
    template <class Done>
    bool RunUntil(Done done, double seconds, long long frameCap);

    engine::HeadlessHost& host_;
    GameProbe probe_;
    bool fingerDown_ = false;
    bool pressed_ = false;
    double cellX_ = 0, cellY_ = 0;
    engine::Vec2 point_{};
};

}  // namespace game
