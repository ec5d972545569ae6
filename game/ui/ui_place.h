// Placing one UI rect where another is: a rect's pivot on screen, and the anchored position that puts
// a rect's pivot on a screen point (layout does not use the transform's position, only anchors).
#pragma once

#include "engine/math/vec.h"
#include "engine/ui/rect_transform.h"

namespace game {

// The pivot of the rect in screen pixels.
inline engine::Vec2 PivotOnScreen(const engine::RectTransform& rect) {
    return rect.Frame().origin;
}

// The anchored position at which the rect's pivot lies on the screen point.
engine::Vec2 AnchoredPositionAt(const engine::RectTransform& rect, engine::Vec2 screenPoint);

// The anchored position at which the rect's pivot lies on the other rect's pivot.
inline engine::Vec2 AnchoredPositionOver(const engine::RectTransform& rect,
                                         const engine::RectTransform& other) {
    return AnchoredPositionAt(rect, PivotOnScreen(other));
}

}  // namespace game
