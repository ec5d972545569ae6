// Where the board goes on the screen: the part of the safe area the HUD leaves free, between its top
// bar and its score block, with a margin at the sides. The HUD keeps to these edges (its figures are
// the reference units of the canvas, measured from the safe area's edges) and the camera fits the
// board's frame inside what is left, so the two agree on every screen shape.
#pragma once

#include "engine/math/vec.h"

namespace game {

struct BoardView {
    // Reference units from the safe area's edges: the top bar and a gap, the score block and a gap,
    // and the sides.
    static constexpr float kTopRoom = 150;
    static constexpr float kBottomRoom = 680;
    static constexpr float kSideRoom = 20;

    // The board's rectangle in screen points (bottom-left origin) for the current screen, its safe
    // area and the canvas scale. When the HUD leaves too little room (a very flat window) the board
    // gets the whole safe area rather than no room at all.
    static engine::Rect ScreenRect();
    // The same for a given screen, safe area and canvas scale.
    static engine::Rect ScreenRect(engine::Rect safeArea, float canvasScale);
};

}  // namespace game
