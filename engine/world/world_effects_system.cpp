/*
 * Steps the bursts, then the trails, and gathers from both whether anything is still moving.
 */
#include "engine/world/world_effects_system.h"

#include "engine/world/particle_burst.h"
#include "engine/world/trail_effect.h"

namespace engine {

void WorldEffectsSystem::Advance(Scene& scene) {
    busy_ = false;
    scene.FindObjectsOfType(bursts_);
    for (ParticleBurst* burst : bursts_) {
        burst->Simulate(scene.clock.deltaTime);
        // Asked after the step, so the flag reflects the state this frame ends in.
        busy_ = busy_ || burst->IsPlaying();
    }
    scene.FindObjectsOfType(trails_);
    for (TrailEffect* trail : trails_) {
        trail->Record(scene.clock.time);
        busy_ = busy_ || trail->PointCount() >= 2;  // a line that still fades
    }
}

}  // namespace engine
