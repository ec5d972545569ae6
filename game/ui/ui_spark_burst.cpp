#include "game/ui/ui_spark_burst.h"

#include <cmath>

#include "engine/core/random.h"
#include "engine/tween/sequence.h"
#include "engine/tween/transform_tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_tweens.h"

namespace game {

void UISparkBurst::OnEnable() {
    // Sparks of an earlier burst still on their way are replaced.
    for (const auto& child : Object().Children())
        if (child->name == "Spark") child->Destroy();
    for (int i = 0; i < count; ++i) {
        engine::SceneObject& spark = Object().CreateChild("Spark");
        auto& rect = spark.AddComponent<engine::RectTransform>();
        rect.sizeDelta = {sparkSize, sparkSize};
        auto& image = spark.AddComponent<engine::Image>();
        image.sprite = sprite;
        image.color = color;
        image.cornerRadius = sprite.empty() ? sparkSize / 2 : 0;
        image.raycastTarget = false;
        const float angle = (90 + engine::Random::Range(-spread, spread)) * engine::kPi / 180;
        const float reach = distance * engine::Random::Range(0.55f, 1.f);
        const engine::Vec2 to{std::cos(angle) * reach, std::sin(angle) * reach};
        const float t = lifetime * engine::Random::Range(0.7f, 1.f);
        engine::tween::Sequence(spark)
            .Append(engine::tween::AnchorPos(rect, to, t))
            .Join(engine::tween::ImageFade(image, 0, t).SetEase(engine::tween::Ease::InQuad))
            .Join(engine::tween::Scale(spark.GetTransform(), 0.4f, t))
            .OnComplete([&spark] { spark.Destroy(); });
    }
}

}  // namespace game
