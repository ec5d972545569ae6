/*
 * Brings colliders into the scene's PhysicsSystem as they switch on, ends their contacts as they
 * switch off, and works out the owning body and the world box.
 */
#include "engine/world/collider.h"

#include "engine/core/scene.h"
#include "engine/world/physics_system.h"

namespace engine {

PhysicsBody* Collider::AttachedBody() const {
    for (const SceneObject* o = &Object(); o; o = o->Parent()) {
        PhysicsBody* found = nullptr;
        o->ForEachComponent<PhysicsBody>([&](PhysicsBody& body) {
            // The walk visits each body, so the first enabled one is kept; a disabled body does
            // not stop the search from going on to the parent.
            if (!found && body.Enabled()) found = &body;
        });
        if (found) return found;
    }
    return nullptr;
}

void Collider::OnEnable() {
    if (Scene* scene = GetScene()) scene->System<PhysicsSystem>();
}

void Collider::OnDisable() {
    if (Scene* scene = GetScene()) scene->System<PhysicsSystem>().EndContactsOf(*this);
}

Bounds BoxCollider::WorldBounds() const {
    const Transform::World world = GetTransform().InWorld();
    // The offset scales too: position 5, center 1, size 1 and scale 2 give a box from 6 to 8.
    // FromCenterSize drops the sign of a mirrored size.
    return Bounds::FromCenterSize(world.position + center.Scaled(world.scale), size.Scaled(world.scale));
}

}  // namespace engine
