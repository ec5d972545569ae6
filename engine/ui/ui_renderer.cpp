#include "engine/ui/ui_renderer.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/drawing/draw_list.h"
#include "engine/drawing/image_library.h"
#include "engine/drawing/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_tree.h"

namespace engine {
namespace {

constexpr float kMaxTextPixels = 4096;

// The draw list is y-down from the top-left corner; UI rects are y-up from the bottom-left.
Rect ToDrawSpace(Rect screen) {
    return {screen.x, static_cast<float>(Screen::height) - (screen.y + screen.height), screen.width,
            screen.height};
}

void ReportMissingSprite(const std::string& name) {
    static std::set<std::string> reported;
    if (reported.insert(name).second)
        Log::Warning("UI image '" + name + "' is not registered; drawing a plain rect");
}

// A button's target graphic is its own image or one inside it: look on the graphic's object and above.
Color ButtonTint(const Graphic& g) {
    for (const SceneObject* o = &g.Object(); o; o = o->Parent()) {
        const Button* tinting = nullptr;
        o->ForEachComponent<Button>([&](const Button& b) {
            if (!tinting && b.IsActiveAndEnabled() && b.TargetGraphic() == &g) tinting = &b;
        });
        if (tinting) return tinting->Tint();
        if (UILayout::IsCanvasRoot(*o)) break;
    }
    return Color::White();
}

void DrawImage(const Image& image, const UIFrame& frame, float alpha, DrawList& out) {
    Color color = Multiply(image.color, ButtonTint(image));
    color.a *= alpha;
    const Rect r = frame.ScreenRect();
    if (color.a <= 0 || r.width <= 0 || r.height <= 0) return;
    const Rect rect = ToDrawSpace(r);
    const float rotation = -frame.rotation;
    if (!image.sprite.empty()) {
        if (ImageLibrary::Contains(image.sprite)) {
            out.Image(image.sprite, rect, color, rotation);
            return;
        }
        ReportMissingSprite(image.sprite);
    }
    const float radius = std::max(0.f, image.cornerRadius) * frame.UniformScale();
    out.FillRect(rect, color, radius, rotation);
}

void DrawText(const Text& text, const UIFrame& frame, float alpha, DrawList& out) {
    Color color = Multiply(text.color, ButtonTint(text));
    color.a *= alpha;
    const float size = text.fontSize * frame.UniformScale();
    // A size that is not a number (or absurd) would turn into garbage as an int: skip it.
    if (color.a <= 0 || text.text.empty() || !std::isfinite(size) || size < 0.5f) return;
    const int pixelSize = static_cast<int>(std::lround(std::min(size, kMaxTextPixels)));
    out.Text(text.text, text.font, pixelSize, color, ToDrawSpace(frame.ScreenRect()), text.alignment,
             text.bold, -frame.rotation);
}

}  // namespace

void UIRenderer::Draw(Scene& scene, DrawList& out) {
    // Kept between frames to reuse its memory (drawing the UI does not draw the UI again).
    thread_local std::vector<Canvas*> canvases;
    UITree::CanvasesInDrawOrder(scene, canvases);
    for (Canvas* canvas : canvases) {
        UITree::Walk(*canvas, [&](SceneObject& object, const UIFrame& frame, const UIGroupState& groups) {
            // A group faded out hides everything under it.
            if (groups.alpha <= 0) return false;
            for (const auto& c : object.Components()) {
                if (!c->IsActiveAndEnabled()) continue;
                if (auto* image = CastComponent<const Image>(c.get()))
                    DrawImage(*image, frame, groups.alpha, out);
                else if (auto* text = CastComponent<const Text>(c.get()))
                    DrawText(*text, frame, groups.alpha, out);
            }
            return true;
        });
    }
    canvases.clear();
}

}  // namespace engine
