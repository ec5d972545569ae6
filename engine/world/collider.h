// Colliders: the shapes ray casts hit and trigger contacts are found between. Boxes are axis-aligned
// in the world (the object's rotation does not turn them); PhysicsBody marks the game's rigid bodies.
#pragma once

#include "engine/core/component.h"
#include "engine/math/vec.h"
#include "engine/world/bounds.h"

namespace engine {

class PhysicsBody;

class Collider : public Component {
public:
    bool isTrigger = false;

    virtual Bounds WorldBounds() const = 0;
    // The enabled PhysicsBody on this object or the nearest parent that has one, or nullptr.
    PhysicsBody* AttachedBody() const;

    // Contacts end the moment a collider stops taking part (disabled, deactivated, destroyed), so
    // the other side hears the exit while both still exist.
    void OnEnable() override;
    void OnDisable() override;
};

class BoxCollider : public Behaviour<BoxCollider, Collider> {
public:
    Vec3 center{};            // local units from the object's position
    Vec3 size = Vec3::One();  // local units, scaled by the object's world scale

    Bounds WorldBounds() const override;
};

// Marker for the game's rigid bodies: colliders on it or below it belong to it.
class PhysicsBody : public Behaviour<PhysicsBody> {};

}  // namespace engine
