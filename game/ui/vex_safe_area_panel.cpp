/*
 * Turns the safe area into panel anchors, and remembers the values used so that Update sets them
 * again only after a change.
 */
#include "game/ui/vex_safe_area_panel.h"

#include "engine/drawing/screen.h"

namespace game {

void Vex_SafeAreaPanel::Awake() {
    panel = Object().GetComponent<engine::RectTransform>();
}

void Vex_SafeAreaPanel::Update() {
    const engine::Rect screen{0, 0, static_cast<float>(engine::Screen::width),
                              static_cast<float>(engine::Screen::height)};
    if (screen != appliedFor || engine::Screen::safeArea != appliedSafe) ApplySafeArea();
}

void Vex_SafeAreaPanel::ApplySafeArea() {
    engine::RectTransform* rect = panel.Get();
    if (!rect) return;
    const float w = static_cast<float>(engine::Screen::width);
    const float h = static_cast<float>(engine::Screen::height);
    // Recorded before the size check, so a screen without a size is handled once, not on each
    // frame.
    appliedFor = {0, 0, w, h};
    appliedSafe = engine::Screen::safeArea;
    // A screen without a size has no safe area to speak of: the panel fills it.
    if (w <= 0 || h <= 0) {
        rect->SetAnchors({0, 0}, {1, 1});
        return;
    }
    const engine::Rect& s = engine::Screen::safeArea;
    // On a 1000 by 2000 screen a safe area of {0, 100, 1000, 1800} gives anchors (0, 0.05) and (1,
    // 0.95).
    rect->SetAnchors({s.x / w, s.y / h}, {(s.x + s.width) / w, (s.y + s.height) / h});
}

}  // namespace game
