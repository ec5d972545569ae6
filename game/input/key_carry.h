// A piece carried by keys, made of the same gesture a finger makes: the pick-up is a press on the
// piece's cell, each step moves the pointer one cell on along the piece's row or column, the drop is
// the release there, and putting it back is the release on the cell it came from. The drag controller
// reads this pointer instead of the screen's (InputManager::GuidePointer), so a move by keys is the
// move the same drag would be: the same rules, the same events, the same record of the gesture.
#pragma once

#include <optional>

#include "engine/math/vec.h"
#include "game/core/move_direction.h"
#include "game/core/vector2_int.h"

namespace game {

class InputManager;

class KeyCarry {
public:
    // Presses on the piece in `cell`; false (nothing pressed) when the board takes no gesture now or
    // has no such cell. Whether the controller took the piece shows at the next Frame.
    bool PickUp(InputManager& input, Vector2Int cell);
    // Carries the piece one cell on by (dx, dy); the first step fixes the axis, as a drag's first move
    // does. False when the step would leave the board or the axis.
    bool Step(InputManager& input, int dx, int dy);
    // Lets go on the cell the piece was carried to: a move when that is another cell.
    void Drop(InputManager& input);
    // Carries the piece back to its own cell and lets go there: a drag that came back, no move.
    void PutBack(InputManager& input);
    // Once a frame after the drag controller's: keeps the pointer over the target cell (the camera may
    // have moved) and ends the carry when the controller has let go of the piece (a lock, a pause, or a
    // press that took nothing).
    void Frame(InputManager& input);

    bool Carrying() const { return carrying; }
    // The drag controller took the piece of the last pick-up (it may have let go of it since).
    bool Taken() const { return taken; }
    Vector2Int Start() const { return start; }
    Vector2Int Target() const { return target; }
    // The axis, once the first step has fixed it.
    std::optional<MoveDirection> Axis() const { return axis; }

    // Where a finger would touch the cell: the centre of its slot on the screen; none without a board
    // or a camera.
    static std::optional<engine::Vec2> ScreenPointOf(Vector2Int cell);

private:
    void Guide(InputManager& input, bool pressed, bool held, bool released);

    bool carrying = false;
    bool taken = false;
    Vector2Int start{};
    Vector2Int target{};
    std::optional<MoveDirection> axis;
};

}  // namespace game
