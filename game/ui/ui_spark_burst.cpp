#include "game/ui/ui_spark_burst.h"

#include <algorithm>
#include <cmath>

#include "engine/core/random.h"
#include "engine/tween/ease.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/core/motion.h"

namespace game {

namespace {
// A landing this close to its time counts as landed, as a tween's own end does.
constexpr float kLandedEpsilon = 1e-5f;
constexpr float kEndScale = 0.4f;
}  // namespace

UISparkBurst::Spark& UISparkBurst::SparkAt(size_t index) {
    if (index < sparks_.size()) {
        Spark& spark = sparks_[index];
        // Still the one this burst made (it may have been destroyed from outside).
        engine::SceneObject* object = spark.object.Get();
        if (object && object->Parent() == &Object() && spark.rect.Get() && spark.image.Get()) return spark;
        // Made again from here on: the ones after it would otherwise change places.
        for (size_t i = index; i < sparks_.size(); ++i)
            if (engine::SceneObject* o = sparks_[i].object.Get(); o && o->Parent() == &Object()) o->Destroy();
        sparks_.erase(sparks_.begin() + static_cast<std::ptrdiff_t>(index), sparks_.end());
    }
    engine::SceneObject& object = Object().CreateChild("Spark");
    object.SetActive(false);
    Spark spark;
    spark.object = &object;
    spark.rect = &object.AddComponent<engine::RectTransform>();
    auto& image = object.AddComponent<engine::Image>();
    image.raycastTarget = false;
    spark.image = &image;
    sparks_.push_back(spark);
    return sparks_.back();
}

void UISparkBurst::OnEnable() {
    // Sparks of an earlier burst still on their way are called back and sent out again.
    burst_.Kill();
    // With less motion no spark shows, but each still draws its way: the random source moves on as
    // it does with every burst.
    const bool reduced = Motion::Reduced();
    const size_t wanted = static_cast<size_t>(std::max(0, count));
    float longest = 0;
    for (size_t i = 0; i < wanted; ++i) {
        Spark& spark = SparkAt(i);
        engine::RectTransform& rect = *spark.rect.Get();
        engine::Image& image = *spark.image.Get();
        rect.sizeDelta = {sparkSize, sparkSize};
        rect.anchoredPosition = {};
        spark.object.Get()->GetTransform().localScale = engine::Vec3::One();
        image.sprite = sprite;
        image.color = color;
        image.cornerRadius = sprite.empty() ? sparkSize / 2 : 0;
        const float angle = (90 + engine::Random::Range(-spread, spread)) * engine::kPi / 180;
        const float reach = distance * engine::Random::Range(0.55f, 1.f);
        spark.to = {std::cos(angle) * reach, std::sin(angle) * reach};
        spark.time = lifetime * engine::Random::Range(0.7f, 1.f);
        spark.startAlpha = color.a;
        longest = std::max(longest, spark.time);
        spark.object.Get()->SetActive(!reduced);
    }
    // Sparks past the count (it was larger once) stay put away.
    for (size_t i = wanted; i < sparks_.size(); ++i)
        if (engine::SceneObject* object = sparks_[i].object.Get()) object->SetActive(false);
    seconds_ = 0;
    if (reduced) return;
    burst_ = engine::tween::To(
                 Object(), [this] { return seconds_; },
                 [this](float seconds) {
                     seconds_ = seconds;
                     Render(seconds);
                 },
                 longest, longest)
                 .SetEase(engine::tween::Ease::Linear);
}

void UISparkBurst::Render(float seconds) {
    for (Spark& spark : sparks_) {
        engine::SceneObject* object = spark.object.Get();
        engine::RectTransform* rect = spark.rect.Get();
        engine::Image* image = spark.image.Get();
        if (!object || !rect || !image || !object->ActiveSelf()) continue;
        if (seconds + kLandedEpsilon >= spark.time) {
            object->SetActive(false);
            continue;
        }
        const float progress = spark.time > 0 ? seconds / spark.time : 1;
        const float travel = engine::tween::Evaluate(engine::tween::kDefaultEase, progress);
        rect->anchoredPosition = spark.to * travel;
        image->color.a =
            spark.startAlpha * (1 - engine::tween::Evaluate(engine::tween::Ease::InQuad, progress));
        const float scale = 1 + (kEndScale - 1) * travel;
        object->GetTransform().localScale = {scale, scale, scale};
    }
}

void UISparkBurst::RemapRefs(const engine::RefRemap& /*remap*/) {
    // A clone makes sparks of its own under its own object.
    sparks_.clear();
    burst_ = {};
}

}  // namespace game
