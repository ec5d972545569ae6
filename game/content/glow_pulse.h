// Makes a glow breathe while it is shown: its scale swings gently up and back for as long as it lives.
#pragma once

#include "engine/core/component.h"
#include "engine/tween/tween.h"

namespace game {

class GlowPulse : public engine::Behaviour<GlowPulse> {
public:
    float scaleTo = 1.18f;
    float halfPeriod = 0.45f;

    void OnEnable() override;
    void OnDisable() override { pulse.Kill(false); }

private:
    engine::tween::Tween pulse;
};

}  // namespace game
