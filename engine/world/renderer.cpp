/*
 * Turns world positions and local sizes into draw-list pixels for the renderers. A Draw calls
 * Place first, for the centre, the visibility and the pixels per unit at that depth; PixelSize and
 * PixelRadius then need that same placement to scale by.
 */
#include "engine/world/renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/drawing/screen.h"
#include "engine/world/camera.h"

namespace engine {

float Renderer::SortDepth(const Camera& camera) const {
    return camera.WorldToScreenPoint(GetTransform().Position()).z;
}

Renderer::Placement Renderer::Place(const Camera& camera, Vec3 world) {
    const Vec3 screen = camera.WorldToScreenPoint(world);
    Placement p;
    // Flips y: on a screen 1080 high, a camera y of 1000 becomes 80 in the draw list.
    p.center = {screen.x, static_cast<float>(Screen::height) - screen.y};
    p.pixelsPerUnit = camera.PixelsPerUnit(screen.z);
    p.visible = screen.z >= camera.nearClipPlane && screen.z <= camera.farClipPlane && p.pixelsPerUnit > 0;
    return p;
}

float Renderer::DrawRotation() const {
    const float r = GetTransform().RotationZ();
    // Negating a zero float would give -0, so an unrotated object returns plain 0.
    return r == 0 ? 0 : -r;
}

Vec2 Renderer::PixelSize(Vec2 localSize, const Placement& at) const {
    const Vec3 s = GetTransform().LossyScale();
    return {std::fabs(localSize.x * s.x) * at.pixelsPerUnit, std::fabs(localSize.y * s.y) * at.pixelsPerUnit};
}

float Renderer::PixelRadius(float localRadius, Vec2 pixelSize, const Placement& at) const {
    if (localRadius <= 0) return 0;
    const Vec3 s = GetTransform().LossyScale();
    // The smaller axis scale counts: radius 0.2 at scale (3, 1) and 100 pixels per unit gives 20,
    // cut to 15 in a box 30 high.
    const float r = localRadius * std::min(std::fabs(s.x), std::fabs(s.y)) * at.pixelsPerUnit;
    return std::min(r, std::min(pixelSize.x, pixelSize.y) / 2);
}

Rect CenteredRect(Vec2 center, Vec2 size) {
    return {center.x - size.x / 2, center.y - size.y / 2, size.x, size.y};
}

Renderer* FindRenderer(SceneObject& object, bool includeInactive) {
    return object.GetComponentInChildren<Renderer>(includeInactive);
}

}  // namespace engine
