#include "game/content/line_marker_fit.h"

#include <algorithm>
#include <cmath>

#include "engine/world/sprite_renderer.h"
#include "game/board/board.h"

namespace game {
namespace {

// The part [t0, t1] of the segment from a to b (t from 0 to 1) that lies inside the rectangle, in x
// and y; t0 > t1 when none does.
void Clip(engine::Vec3 a, engine::Vec3 b, engine::Vec2 low, engine::Vec2 high, float& t0, float& t1) {
    const float from[2] = {a.x, a.y}, to[2] = {b.x, b.y}, lo[2] = {low.x, low.y}, hi[2] = {high.x, high.y};
    for (int axis = 0; axis < 2; ++axis) {
        const float d = to[axis] - from[axis];
        if (std::fabs(d) < 1e-6f) {
            if (from[axis] < lo[axis] || from[axis] > hi[axis]) t1 = t0 - 1;
            continue;
        }
        float enter = (lo[axis] - from[axis]) / d, leave = (hi[axis] - from[axis]) / d;
        if (enter > leave) std::swap(enter, leave);
        t0 = std::max(t0, enter);
        t1 = std::min(t1, leave);
    }
}

}  // namespace

void LineMarkerFit::Update() {
    engine::MeshRenderer* bar = Bar.Get();
    if (!bar || !bar->Object().ActiveInHierarchy()) return;
    engine::Transform& place = bar->GetTransform();
    const engine::Transform* parent = place.Parent();
    // Shown, the marker hangs under the dragged piece, and so under the piece's board.
    const Board* board = Object().GetComponentInParent<Board>();
    const engine::SpriteRenderer* frame = board ? board->BoardFrameSR.Get() : nullptr;
    float t0 = 0, t1 = 1;
    if (frame && parent) {
        const engine::Vec3 centre = frame->GetTransform().Position();
        const engine::Vec3 scale = frame->GetTransform().LossyScale();
        const engine::Vec2 half{std::fabs(frame->size.x * scale.x) / 2 - inset,
                                std::fabs(frame->size.y * scale.y) / 2 - inset};
        Clip(parent->TransformPoint({0, -length / 2, 0}), parent->TransformPoint({0, length / 2, 0}),
             {centre.x - half.x, centre.y - half.y}, {centre.x + half.x, centre.y + half.y}, t0, t1);
    }
    const float shown = std::max(0.f, t1 - t0) * length;
    place.localPosition.y = -length / 2 + (t0 + t1) / 2 * length;
    bar->size.y = shown;
    bar->cornerRadius = std::min(bar->size.x, shown) / 2;
}

}  // namespace game
