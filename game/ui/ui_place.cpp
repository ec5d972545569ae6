#include "game/ui/ui_place.h"

#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"

namespace game {

engine::Vec2 AnchoredPositionAt(const engine::RectTransform& rect, engine::Vec2 screenPoint) {
    const engine::UIFrame frame = rect.Frame();
    const engine::Vec3 own = rect.GetTransform().localScale;
    // The frame's scale holds the rect's own scale on top of its parent's; the anchored position
    // lives in the parent's units.
    engine::Vec2 parentScale{own.x != 0 ? frame.scale.x / own.x : 0, own.y != 0 ? frame.scale.y / own.y : 0};
    if (parentScale.x == 0 || parentScale.y == 0)
        parentScale = {engine::Canvas::ScaleFactor(), engine::Canvas::ScaleFactor()};
    if (parentScale.x == 0 || parentScale.y == 0) return rect.anchoredPosition;
    return rect.anchoredPosition + engine::Vec2{(screenPoint.x - frame.origin.x) / parentScale.x,
                                                (screenPoint.y - frame.origin.y) / parentScale.y};
}

}  // namespace game
