/*
 * Keeps a short history of the object's positions and draws it as a tapering, fading line. Record
 * ages and extends points_ and stores the time in now_; Draw only reads the two, so a point's age
 * is measured from the last Record, not from the moment of drawing.
 */
#include "engine/world/trail_effect.h"

#include <algorithm>

#include "engine/core/scene.h"
#include "engine/drawing/draw_list.h"
#include "engine/world/camera.h"
#include "engine/world/world_effects_system.h"

namespace engine {
namespace {
constexpr size_t kMaxPoints = 256;
// The fade is drawn as a few bands, each one polyline: one colour per command, few commands.
constexpr size_t kBands = 4;
}  // namespace

void TrailEffect::OnEnable() {
    if (Scene* scene = GetScene()) scene->System<WorldEffectsSystem>();
}

void TrailEffect::Record(double now) {
    now_ = now;
    // A negative time counts as zero, which drops every point older than now and adds none.
    const double keep = std::max(0.f, time);
    points_.erase(
        std::remove_if(points_.begin(), points_.end(), [&](const Point& p) { return now - p.time > keep; }),
        points_.end());
    if (!emitting || keep <= 0) return;
    const Vec3 here = GetTransform().Position();
    // Distance is measured from the last stored point, which stays put while its time is renewed,
    // so slow movement adds up: with 0.02 as the minimum, steps of 0.008 give a new point on the
    // third.
    if (!points_.empty() && Vec3::Distance(points_.back().position, here) < minVertexDistance) {
        points_.back().time = now;  // the head stays fresh while the object rests
        return;
    }
    // At the cap the oldest point goes early, even if its time is not up.
    if (points_.size() >= kMaxPoints) points_.erase(points_.begin());
    points_.push_back({here, now});
}

void TrailEffect::Draw(const Camera& camera, DrawList& out) const {
    if (!material || points_.size() < 2 || time <= 0) return;
    const Placement head = Place(camera, points_.back().position);
    if (!head.visible) return;
    std::vector<Vec2> screen;
    std::vector<float> freshness;
    for (const auto& p : points_) {
        screen.push_back(Place(camera, p.position).center);
        // 1 at the head, 0 at the end of its life: with time 0.3, a point 0.075 seconds old gets
        // 0.75.
        freshness.push_back(Clamp01(1 - static_cast<float>((now_ - p.time) / time)));
    }
    const size_t segments = screen.size() - 1;
    // No more bands than segments, so each band spans at least one: ten segments in four bands
    // split at 0, 2, 5, 7 and 10.
    const size_t bands = std::min(kBands, segments);
    for (size_t band = 0; band < bands; ++band) {
        // Neighbouring bands share their end point, so the line has no gaps.
        const size_t from = segments * band / bands;
        const size_t to = segments * (band + 1) / bands;
        const float fresh = (freshness[from] + freshness[to]) / 2;
        const Color color = material->color.WithAlpha(material->color.a * fresh);
        const float thickness = width * fresh * head.pixelsPerUnit;
        if (color.a <= 0 || thickness <= 0) continue;
        out.Polyline(std::vector<Vec2>(screen.begin() + static_cast<std::ptrdiff_t>(from),
                                       screen.begin() + static_cast<std::ptrdiff_t>(to) + 1),
                     thickness, color);
    }
}

}  // namespace engine
