#include "game/camera/board_view.h"

#include "engine/drawing/screen.h"
#include "engine/ui/canvas.h"

namespace game {

engine::Rect BoardView::ScreenRect() {
    return ScreenRect(engine::Screen::safeArea, engine::Canvas::ScaleFactor());
}

engine::Rect BoardView::ScreenRect(engine::Rect safe, float scale) {
    const engine::Rect room{safe.x + kSideRoom * scale, safe.y + kBottomRoom * scale,
                            safe.width - 2 * kSideRoom * scale,
                            safe.height - (kTopRoom + kBottomRoom) * scale};
    // A fifth of the safe area's height at the least: below that a board cannot be played anyway.
    if (room.width < 1 || room.height < safe.height / 5) return safe;
    return room;
}

}  // namespace game
