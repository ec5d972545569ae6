// A little burst of sparks on the UI: every time its object is enabled, small pictures shoot out from
// its centre and fade. It stands in for a particle effect on the screens.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/math/vec.h"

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
};

}  // namespace game
