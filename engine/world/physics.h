// Ray casts against the scene's colliders: the nearest hit among enabled colliders on active objects
// whose layer is in the mask.
#pragma once

#include <limits>

#include "engine/math/vec.h"
#include "engine/world/bounds.h"
#include "engine/world/layers.h"

namespace engine {

class Camera;
class Collider;
class PhysicsBody;
class Scene;

// Valid for the frame it was answered in (the pointers are not references kept across frames).
struct RaycastHit {
    Vec3 point{};
    float distance = 0;
    Collider* collider = nullptr;
    PhysicsBody* body = nullptr;  // the body the collider belongs to, if any
};

class Physics {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // Whether ray casts hit trigger colliders (the game relies on hitting them).
    static inline bool queryTriggers = true;

    // Casts in the current scene. On a miss `out` is the empty hit. The ray's direction need not be
    // of unit length; a zero direction hits nothing.
    static bool Raycast(const Ray& ray, float maxDistance, int layerMask, RaycastHit& out);
    static bool Raycast(Scene& scene, const Ray& ray, float maxDistance, int layerMask, RaycastHit& out);
    static bool RaycastFromScreen(const Camera& camera, Vec2 screenPoint, float maxDistance, int layerMask,
                                  RaycastHit& out);
};

}  // namespace engine
