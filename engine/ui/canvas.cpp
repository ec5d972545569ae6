/*
 * Derives the canvas scale and its size in reference units from the current screen size, and asks
 * the scene for its pointer system when a canvas is enabled.
 */
#include "engine/ui/canvas.h"

#include <algorithm>

#include "engine/core/scene.h"
#include "engine/drawing/screen.h"
#include "engine/ui/ui_input.h"

namespace engine {

float Canvas::ScaleFactor() {
    if (Screen::width <= 0 || Screen::height <= 0) return 0;
    return std::min(static_cast<float>(Screen::width) / kReferenceWidth,
                    static_cast<float>(Screen::height) / kReferenceHeight);
}

// A 1080 x 2400 screen has scale min(1, 1.25) = 1, so the canvas is 1080 x 2400 units.
Vec2 Canvas::ReferenceSize() {
    const float scale = ScaleFactor();
    if (scale <= 0) return {};
    return {static_cast<float>(Screen::width) / scale, static_cast<float>(Screen::height) / scale};
}

void Canvas::OnEnable() {
    if (Scene* scene = GetScene()) scene->System<UIInput>();
}

}  // namespace engine
