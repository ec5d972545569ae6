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
    // Particles were in flight or a trail was fading in the frame just run.
    bool Busy() const override { return busy_; }

private:
    // Kept between frames so the look-ups reuse their memory.
    std::vector<ParticleBurst*> bursts_;
    std::vector<TrailEffect*> trails_;
    bool busy_ = false;
};

}  // namespace engine
