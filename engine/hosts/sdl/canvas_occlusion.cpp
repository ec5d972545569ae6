#include "engine/hosts/sdl/canvas_occlusion.h"

#include <algorithm>
#include <cmath>

#include "engine/hosts/sdl/canvas_geometry.h"

namespace engine::canvas {

void Occlusion::Begin(DrawCommands list, Rect view, bool cleared, ColorBytes clearColor) {
    marks.clear();
    if (cleared) marks.push_back({view, true, view, 0, clearColor});
    upcoming = list;
    next = 0;
}

void Occlusion::End() {
    upcoming = DrawCommands(nullptr, 0);
    next = 0;
}

void Occlusion::Touched(Rect box) {
    if (box.width > 0 && box.height > 0) marks.push_back({box, false, {}, 0, {}});
}

void Occlusion::Painted(Rect box, Rect shape, float radius, ColorBytes color) {
    marks.push_back({box, color.Opaque(), shape, radius, color});
}

bool Occlusion::SolidUnder(Rect box, ColorBytes& color) const {
    if (box.width <= 0 || box.height <= 0) return false;
    // The last command that touched any of the box decides: all of the box must lie in its colour.
    for (auto it = marks.rbegin(); it != marks.rend(); ++it) {
        if (!Overlap(it->box, box)) continue;
        if (!it->solid) return false;
        const Rect& held = it->box;
        if (box.x < held.x || box.y < held.y || box.x + box.width > held.x + held.width ||
            box.y + box.height > held.y + held.height)
            return false;
        if (it->radius > 0) {
            // Every corner of the box inside the rounded shape (it is convex), with room for the
            // flat segments the corners are drawn with and for a pixel of rasterising.
            const Rect& s = it->shape;
            const float r = it->radius;
            const float reach = r * std::cos(kPi / 4 / CornerSegments(r)) - 1.5f;
            for (float x : {box.x, box.x + box.width})
                for (float y : {box.y, box.y + box.height}) {
                    float cx = std::clamp(x, s.x + r, s.x + s.width - r);
                    float cy = std::clamp(y, s.y + r, s.y + s.height - r);
                    if ((x != cx || y != cy) && std::hypot(x - cx, y - cy) > reach) return false;
                }
        }
        color = it->color;
        return true;
    }
    return false;
}

Rect Occlusion::CoveredSoon(Rect box) const {
    Rect best{};
    const std::size_t end = std::min(upcoming.size(), next + kCoverLookahead);
    for (std::size_t i = next; i < end; ++i) {
        const DrawCommand& command = upcoming[i];
        // Under another clip the later shape may be cut where this one is not.
        if (std::holds_alternative<PushClipCommand>(command) ||
            std::holds_alternative<PopClipCommand>(command))
            break;
        const auto* c = std::get_if<FillRectCommand>(&command);
        if (!c || !Finite(*c) || c->rotation != 0 || !ToBytes(c->color).Opaque()) continue;
        // On the pixels the canvas puts it, inset so the corners' fans cover all of it.
        const float left = std::round(c->rect.x), top = std::round(c->rect.y);
        const float right = std::round(c->rect.x + c->rect.width),
                    bottom = std::round(c->rect.y + c->rect.height);
        if (right <= left || bottom <= top) continue;
        const float radius = std::min(
            {std::round(std::max(std::min({c->cornerRadius, c->rect.width / 2, c->rect.height / 2}), 0.f)),
             std::floor((right - left) / 2), std::floor((bottom - top) / 2)});
        float inset = 0;
        if (radius > 0) {
            const float reach = radius * std::cos(kPi / 4 / CornerSegments(radius)) - 1.5f;
            inset = std::ceil(radius - reach / std::sqrt(2.f));
        }
        const Rect covered =
            Intersect({left + inset, top + inset, right - left - 2 * inset, bottom - top - 2 * inset}, box);
        if (covered.width * covered.height > best.width * best.height) best = covered;
    }
    return best;
}

}  // namespace engine::canvas
