// Advances the world's particle bursts and trails once a frame, in game time.
#pragma once

#include "engine/core/scene.h"

namespace engine {

class WorldEffectsSystem : public SceneSystem {
public:
    void Advance(Scene& scene) override;
};

}  // namespace engine
