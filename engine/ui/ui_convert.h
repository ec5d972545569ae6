// Conversions between screen points (pixels, bottom-left origin, y up) and UI spaces. World to screen
// is the camera's business.
#pragma once

#include "engine/math/vec.h"

namespace engine {

class RectTransform;

struct UIConvert {
    // The point in the rect's own space (reference units from its pivot, before its own scale).
    // False when the rect has collapsed to zero scale or there is no screen.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vec2 screenPoint, Vec2& local);
    static Vec2 LocalToScreenPoint(const RectTransform& rect, Vec2 local);

    // Between screen pixels and canvas reference units, both from the bottom-left corner. A screen
    // without a size maps everything to the origin.
    static Vec2 ScreenToReference(Vec2 screenPoint);
    static Vec2 ReferenceToScreen(Vec2 referencePoint);

    // The safe area as anchors of a full-screen rect (for a panel that keeps clear of notches).
    static void SafeAreaAnchors(Vec2& anchorMin, Vec2& anchorMax);
};

}  // namespace engine
