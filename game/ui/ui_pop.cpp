#include "game/ui/ui_pop.h"

#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_tweens.h"
#include "game/core/motion.h"

namespace game {
namespace {
// Where the text starts its fade from with less motion: still readable, plainly changing.
constexpr float kFaint = 0.3f;
}  // namespace

engine::tween::Sequence Pop(engine::SceneObject& object, float peak, float grow, float settle,
                            engine::tween::Ease settleEase) {
    engine::Transform& t = object.GetTransform();
    t.localScale = engine::Vec3::One();
    if (!Motion::Reduced())
        return engine::tween::Sequence(object)
            .Append(engine::tween::Scale(t, peak, grow))
            .Append(engine::tween::Scale(t, 1.f, settle).SetEase(settleEase));
    auto* text = object.GetComponent<engine::Text>();
    if (!text) return engine::tween::Sequence(object).AppendInterval(grow + settle);
    // A fade still under way ends first, so its text starts from the alpha it was going to.
    engine::tween::Kill(*text, true);
    const float alpha = text->color.a;
    text->color.a = alpha * kFaint;
    return engine::tween::Sequence(object).Append(engine::tween::TextFade(*text, alpha, grow + settle));
}

}  // namespace game
