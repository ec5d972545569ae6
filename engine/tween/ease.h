// Easing curves for tweens: progress 0..1 in, eased progress out (Back and Elastic overshoot).
#pragma once

namespace engine::tween {

// Every tween starts with OutQuad unless SetEase says otherwise: fast at first, settling into place,
// which is what most of the game's moves want.
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

constexpr Ease kDefaultEase = Ease::OutQuad;

// Overshoot of the Back curves.
constexpr float kBackOvershoot = 1.70158f;

// Eased progress for t in [0, 1]; t outside that range is clamped. Every curve maps 0 to 0 and 1 to 1.
float Evaluate(Ease ease, float t);

}  // namespace engine::tween
