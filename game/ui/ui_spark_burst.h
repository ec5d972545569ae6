// A little burst of sparks on the UI: every time its object is enabled, small pictures shoot out from
// its centre and fade. It stands in for a particle effect on the screens.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/vec.h"
#include "engine/tween/tween.h"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine

namespace game {

class UISparkBurst : public engine::Behaviour<UISparkBurst> {
public:
    int count = 10;
    float distance = 160;  // UI units a spark travels
    float lifetime = 0.5f;
    float sparkSize = 34;
    std::string sprite;  // empty: round sparks
    engine::Color color = engine::Color::White();
    // Sparks leave within this many degrees either side of straight up (180: all round).
    float spread = 180;

    void OnEnable() override;
    void RemapRefs(const engine::RefRemap& remap) override;

private:
    // One spark: its picture, where it flies to and how long it takes. The spark objects are made once
    // and re-armed by every burst; a spark that has landed is put away (inactive) until the next.
    struct Spark {
        engine::Ref<engine::SceneObject> object;
        engine::Ref<engine::RectTransform> rect;
        engine::Ref<engine::Image> image;
        engine::Vec2 to{};
        float time = 0;
        float startAlpha = 1;
    };
    Spark& SparkAt(size_t index);
    // Places every spark at this many seconds into the burst.
    void Render(float seconds);

    std::vector<Spark> sparks_;
    // One tween drives the whole burst (a tween per spark and value made a burst cost more than the
    // frame it starts in can spare).
    engine::tween::Tween burst_;
    float seconds_ = 0;
};

}  // namespace game
