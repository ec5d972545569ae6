// Advances the world's particle bursts and trails once a frame, in game time.
#pragma once

#include <vector>

#include "engine/core/scene.h"

namespace engine {

class ParticleBurst;
class TrailEffect;

class WorldEffectsSystem : public SceneSystem {
public:
    void Advance(Scene& scene) override;

private:
    // Kept between frames so the look-ups reuse their memory.
    std::vector<ParticleBurst*> bursts_;
    std::vector<TrailEffect*> trails_;
};

}  // namespace engine
