/*
 * Awake finds the burst that the timer started in OnEnable later stops; with the default time, a
 * particle object goes after 1 + 1 = 2 seconds.
 */
#include "game/board/destroy_go.h"

#include "engine/core/scene.h"

namespace game {

void DestroyGO::Awake() {
    particle = Object().GetComponentInChildren<engine::ParticleBurst>(true);
}

void DestroyGO::OnEnable() {
    Invoke(time, [this] {
        if (!Particle) {
            Object().Destroy();
            return;
        }
        if (auto* burst = particle.Get()) burst->emitting = false;
        Invoke(time, [this] { Object().Destroy(); });
    });
}

}  // namespace game
