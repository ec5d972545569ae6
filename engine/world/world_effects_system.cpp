#include "engine/world/world_effects_system.h"

#include "engine/world/particle_burst.h"
#include "engine/world/trail_effect.h"

namespace engine {

void WorldEffectsSystem::Advance(Scene& scene) {
    for (ParticleBurst* burst : scene.FindObjectsOfType<ParticleBurst>())
        burst->Simulate(scene.clock.deltaTime);
    for (TrailEffect* trail : scene.FindObjectsOfType<TrailEffect>()) trail->Record(scene.clock.time);
}

}  // namespace engine
