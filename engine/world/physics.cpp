/*
 * Finds the nearest collider along a ray by testing the world box of each one the scene offers,
 * after filtering by layer and trigger setting. The screen and current-scene forms only choose a
 * scene and a ray, then hand over to the overload that does the search.
 */
#include "engine/world/physics.h"

#include <cmath>

#include "engine/core/scene.h"
#include "engine/world/camera.h"
#include "engine/world/collider.h"

namespace engine {

bool Physics::Raycast(const Ray& ray, float maxDistance, int layerMask, RaycastHit& out) {
    out = {};
    Scene* scene = Scene::CurrentOrNull();
    return scene && Raycast(*scene, ray, maxDistance, layerMask, out);
}

bool Physics::Raycast(Scene& scene, const Ray& ray, float maxDistance, int layerMask, RaycastHit& out) {
    out = {};
    const Vec3 direction = ray.direction.Normalized();
    // NaN needs its own test because it compares false with everything; infinity passes and means
    // no limit.
    if (direction.Length() == 0 || std::isnan(maxDistance) || maxDistance < 0) return false;
    const Ray unit{ray.origin, direction};
    Collider* nearest = nullptr;
    float nearestDistance = 0;
    // Creation order breaks ties, so equal distances always answer the same collider.
    scene.ForEachObjectOfType<Collider>([&](Collider& c) {
        if (!Layers::InMask(c.Object().layer, layerMask)) return;
        if (c.isTrigger && !queryTriggers) return;
        // A box the ray starts inside answers 0, so it beats those farther along.
        auto distance = c.WorldBounds().IntersectRay(unit, maxDistance);
        if (!distance) return;
        if (!nearest || *distance < nearestDistance) {
            nearest = &c;
            nearestDistance = *distance;
        }
    });
    if (!nearest) return false;
    out.collider = nearest;
    out.distance = nearestDistance;
    out.point = unit.GetPoint(nearestDistance);
    // Looked up for the winner alone, which spares the walk up the parents for every other
    // candidate.
    out.body = nearest->AttachedBody();
    return true;
}

bool Physics::RaycastFromScreen(const Camera& camera, Vec2 screenPoint, float maxDistance, int layerMask,
                                RaycastHit& out) {
    // Emptied here too, since without a scene the call that would do it is not reached.
    out = {};
    Scene* scene = camera.GetScene();
    return scene && Raycast(*scene, camera.ScreenPointToRay(screenPoint), maxDistance, layerMask, out);
}

}  // namespace engine
