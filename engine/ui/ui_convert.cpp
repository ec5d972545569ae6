/*
 * Maps points between screen pixels and UI units, through a rect's frame or the canvas scale, and
 * expresses the safe area as anchor fractions.
 */
#include "engine/ui/ui_convert.h"

#include "engine/drawing/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {

bool UIConvert::ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vec2 screenPoint, Vec2& local) {
    return rect.Frame().ToLocal(screenPoint, local);
}

Vec2 UIConvert::LocalToScreenPoint(const RectTransform& rect, Vec2 local) {
    return rect.Frame().ToScreen(local);
}

Vec2 UIConvert::ScreenToReference(Vec2 screenPoint) {
    const float scale = Canvas::ScaleFactor();
    return scale > 0 ? screenPoint / scale : Vec2{};
}

Vec2 UIConvert::ReferenceToScreen(Vec2 referencePoint) {
    return referencePoint * Canvas::ScaleFactor();
}

void UIConvert::SafeAreaAnchors(Vec2& anchorMin, Vec2& anchorMax) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    // Without a screen size the anchors stay at the full rect, avoiding a division by zero. On a
    // screen 2400 high, a safe area at y 60 with height 2220 gives 0.025 and 0.95.
    if (Screen::width <= 0 || Screen::height <= 0) return;
    const float w = static_cast<float>(Screen::width);
    const float h = static_cast<float>(Screen::height);
    const Rect& s = Screen::safeArea;
    anchorMin = {Clamp01(s.x / w), Clamp01(s.y / h)};
    anchorMax = {Clamp01((s.x + s.width) / w), Clamp01((s.y + s.height) / h)};
}

}  // namespace engine
