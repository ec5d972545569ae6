// The page's one pointer, made from the browser's pointer events (mouse, pen or finger alike): the
// first pointer pressed on the game area is the pointer until it is lifted or cancelled; any other
// finger meanwhile is ignored. Events arrive between frames and take effect, in order, at the next
// frame's Poll, the way the window reads its events: a press and a release before one frame both
// reach it (pressed and released, not held); in the frame of a press the position is where it
// happened and moves after it arrive with the next frame; a press on the bars beside the game area is
// no press at all, and a drag that leaves the area keeps going on its edge.
#pragma once

#include <optional>
#include <vector>

#include "engine/hosts/game_area.h"
#include "engine/math/vec.h"

namespace engine {

class WebPointer {
public:
    enum class Kind { Down, Move, Up, Cancel };

    struct State {
        bool pressedThisFrame = false;
        bool held = false;
        bool releasedThisFrame = false;
        Vec2 position;  // game-area pixels, origin its top-left, y down
    };

    // `drawablePoint` in the canvas's own pixels (CSS pixels x devicePixelRatio, from its top-left).
    void Queue(Kind kind, int pointerId, Vec2 drawablePoint);
    // Starts a frame: clears last frame's press and release, then applies the queued events within
    // the game area as it is now (unless `takeQueued` is false: they, and a let-go, wait for a later frame).
    void Poll(GameArea area, bool takeQueued = true);
    // The page went to the background: a lift that happens there never arrives, so the pointer is
    // let go where it is (released in the next frame) and the events still queued are dropped.
    void LetGo();

    const State& Pointer() const { return state_; }

private:
    struct Event {
        Kind kind;
        int id;
        Vec2 point;
    };
    void Apply(const Event& event, GameArea area);
    void Release();

    std::vector<Event> queued_;
    State state_;
    std::optional<int> id_;            // the pointer that is the pointer, while held
    std::optional<Vec2> pendingMove_;  // drawable pixels: a move that came after this frame's press
    bool releasePending_ = false;      // let go while no frame ran: released in the next one
};

}  // namespace engine
