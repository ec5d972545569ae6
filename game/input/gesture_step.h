// A held gesture frame by frame, as the drag controller took it: what a recorder hears from the
// controller and what a replay hands back to it instead of the pointer. Positions are along the
// gesture's axis, from the pressed cell's centre, in sixteenths of a cell; a recorded position is the
// nearest one at which the controller decides the same (the same changes of places, the same sense
// for the next frame), so the steps replay the recorded game exactly.
#pragma once

#include <cstdint>

namespace game {

class BoardSlot;
class InputManager;

struct GestureStep {
    enum class Kind : std::uint8_t {
        Hold,      // the axis is not fixed yet and this frame fixed nothing
        Miss,      // the pointer met no drag surface
        Fix,       // this frame fixed the axis: `vertical`, `sense`, and the piece went to `q`
        Follow,    // the piece went to `q`
        Release,   // the release: it may fix the axis first (`fixes`, with `vertical`, `sense`, `fixQ`)
                   // and then follows to `q` (`follow`)
        EndPress,  // let go without a last step (a new press, the app paused); `inPressFrame`: a tap
                   // released in the frame of its press
        Abandon    // dropped without a move (a lock or a disable came while it was held)
    };
    enum class Follow : std::uint8_t { None, Miss, To };

    Kind kind = Kind::Hold;
    bool vertical = false;
    std::int8_t sense = 1;
    std::int16_t q = 0;
    bool fixes = false;
    std::int16_t fixQ = 0;
    Follow follow = Follow::None;
    bool inPressFrame = false;

    bool operator==(const GestureStep&) const = default;
};

// Hears the gestures the drag controller takes, whatever made them (a finger, the mouse, the keys).
class GestureRecorder {
public:
    // A frame in which the controller reads input (enabled, not locked); `seconds` is its game time.
    virtual void OnOpenFrame(float seconds) = 0;
    virtual void OnPress(const BoardSlot& cell) = 0;
    virtual void OnStep(const GestureStep& step) = 0;

protected:
    ~GestureRecorder() = default;
};

// Makes the gestures in place of the pointer: asked once in each frame the controller reads input,
// it calls the controller's FeedPress and FeedStep.
class GestureFeed {
public:
    virtual void FeedFrame(InputManager& input, float seconds) = 0;

protected:
    ~GestureFeed() = default;
};

// The world coordinate of a recorded position on an axis whose press centre is at `origin`; the
// recorder and the replay compute it the same way.
inline float AxisPoint(float origin, int q) {
    return origin + static_cast<float>(q) / 16.f;
}

}  // namespace game
