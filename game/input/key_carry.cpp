/*
 * Turns key presses into the gesture a pointer would make: PickUp presses, Step and Frame hold,
 * and Drop, PutBack and a lost piece release. All of them go through Guide, which places the
 * pointer on the slot of the target cell. PickUp has to succeed first; without a carry the other
 * actions do nothing.
 */
#include "game/input/key_carry.h"

#include "engine/drawing/screen.h"
#include "engine/world/camera.h"
#include "game/board/board_slot.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/input/input_manager.h"

namespace game {

std::optional<engine::Vec2> KeyCarry::ScreenPointOf(Vector2Int cell) {
    GameplayManager* gameplay = GameplayManager::Find();
    BoardSlot* slot = gameplay ? gameplay->GetSlotOnIndex(cell.x, cell.y) : nullptr;
    engine::Camera* camera = engine::Camera::Main();
    if (!slot || !camera) return std::nullopt;
    const engine::Vec3 screen = camera->WorldToScreenPoint(slot->GetTransform().Position());
    return engine::Vec2{screen.x, screen.y};
}

void KeyCarry::Guide(InputManager& input, bool pressed, bool held, bool released) {
    const std::optional<engine::Vec2> at = ScreenPointOf(target);
    engine::PointerState state;
    state.pressedThisFrame = pressed;
    state.held = held;
    state.releasedThisFrame = released;
    // Without a screen point the state keeps its default position, but the flags are still passed
    // on, so a release is delivered even when the camera or board is gone.
    if (at) state.position = *at;
    input.GuidePointer(state);
}

bool KeyCarry::PickUp(InputManager& input, Vector2Int cell) {
    if (carrying || input.IsDragInProgress || !input.ReadsGestures() || !ScreenPointOf(cell)) return false;
    carrying = true;
    taken = false;
    start = target = cell;
    axis.reset();
    Guide(input, true, true, false);
    return true;
}

bool KeyCarry::Step(InputManager& input, int dx, int dy) {
    // Exactly one of dx and dy must be non-zero: (1, 0) passes, while (0, 0) and (1, 1) make both
    // comparisons equal and are refused.
    if (!carrying || (dx == 0) == (dy == 0)) return false;
    const MoveDirection way = dx != 0 ? MoveDirection::Horizontal : MoveDirection::Vertical;
    if (axis && *axis != way) return false;
    const Vector2Int next{target.x + dx, target.y + dy};
    // Tested before the axis is stored, so a first step refused at the board's edge leaves both
    // directions open.
    if (!ScreenPointOf(next)) return false;
    axis = way;
    target = next;
    Guide(input, false, true, false);
    return true;
}

void KeyCarry::Drop(InputManager& input) {
    if (!carrying) return;
    carrying = false;
    Guide(input, false, false, true);
}

void KeyCarry::PutBack(InputManager& input) {
    if (!carrying) return;
    // Has to come before Drop, whose release lands on the target cell.
    target = start;
    Drop(input);
}

void KeyCarry::Frame(InputManager& input) {
    if (!carrying) return;
    // The press reaches the controller in the frame after PickUp (it runs before this, each frame);
    // from then on it holds the piece, or it took nothing.
    if (!input.IsDragInProgress) {
        // Sends the release so that the guided pointer doesn't stay held after the carry has
        // ended.
        carrying = false;
        Guide(input, false, false, true);
        return;
    }
    taken = true;
    Guide(input, false, true, false);
}

}  // namespace game
