// Lets an effect left alone remove itself: after `time` seconds its object goes, or, for particles,
// the emission stops first and the object goes another `time` later so live particles can fade.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/world/particle_burst.h"

namespace game {

class DestroyGO : public engine::Behaviour<DestroyGO> {
public:
    bool PooledObject = false;
    bool Particle = false;
    float time = 1;
    engine::Ref<engine::ParticleBurst> particle;  // found at creation

    void Awake() override;
    void OnEnable() override;
    void RemapRefs(const engine::RefRemap& remap) override { remap(particle); }
};

}  // namespace game
