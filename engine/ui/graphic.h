// Something a canvas draws (an image or a text): a colour and whether the pointer can hit it.
#pragma once

#include "engine/core/component.h"
#include "engine/math/vec.h"

namespace engine {

class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;
};

inline constexpr Color Multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

}  // namespace engine
