/*
 * Starts an endless up-and-back scale tween on enable, first killing any earlier one; with reduced
 * motion none is started.
 */
#include "game/content/glow_pulse.h"

#include "engine/tween/transform_tweens.h"
#include "game/core/motion.h"

namespace game {

void GlowPulse::OnEnable() {
    pulse.Kill(false);
    if (Motion::Reduced()) return;
    pulse = engine::tween::Scale(GetTransform(), scaleTo, halfPeriod)
                .SetEase(engine::tween::Ease::InOutSine)
                .SetLoops(-1, engine::tween::LoopType::Yoyo);
}

}  // namespace game
