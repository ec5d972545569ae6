// Renderers: components that draw their object into the world picture. They are drawn in order of
// sortingOrder (higher on top), then farther first, then in creation order. A renderer draws while
// it is enabled (Component::SetEnabled) and its object is active.
#pragma once

#include "engine/core/component.h"
#include "engine/math/vec.h"

namespace engine {

class Camera;
class DrawList;

class Renderer : public Component {
public:
    int sortingOrder = 0;

    virtual void Draw(const Camera& camera, DrawList& out) const = 0;
    // Depth in front of the camera that orders renderers of one sorting order.
    virtual float SortDepth(const Camera& camera) const;

protected:
    // Where a world point lands in the draw list's space (top-left origin, y down).
    struct Placement {
        Vec2 center;
        float pixelsPerUnit = 0;
        bool visible = false;  // within the camera's near and far planes
    };
    static Placement Place(const Camera& camera, Vec3 world);
    // The object's world rotation as the draw list turns things (clockwise on screen).
    float DrawRotation() const;
    // Size in local units to pixels at a placement, through the object's world scale.
    Vec2 PixelSize(Vec2 localSize, const Placement& at) const;
    // A scale-aware corner radius in pixels, no larger than half the shorter side.
    float PixelRadius(float localRadius, Vec2 pixelSize, const Placement& at) const;
};

// Rect of this size centred on a draw-space point.
Rect CenteredRect(Vec2 center, Vec2 size);

// The first renderer of any kind on the object or its descendants (depth-first), or nullptr.
Renderer* FindRenderer(SceneObject& object, bool includeInactive = false);

}  // namespace engine
