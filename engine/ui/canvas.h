// The root of a screen-space UI tree. Its rect is the whole screen; canvases draw in sortingOrder
// (higher on top) and the one on top is hit first.
#pragma once

#include "engine/core/component.h"
#include "engine/math/vec.h"

namespace engine {

class Canvas : public Behaviour<Canvas> {
public:
    // Layout is authored for a portrait phone of this size, in reference units.
    static constexpr float kReferenceWidth = 1080;
    static constexpr float kReferenceHeight = 1920;

    int sortingOrder = 0;

    // Screen pixels per reference unit: min(Screen::width / 1080, Screen::height / 1920). Taking the
    // smaller ratio keeps the whole reference layout on screen; the other axis gets extra room
    // (a taller phone has a taller canvas). 0 while the screen has no size.
    static float ScaleFactor();
    // The canvas rect in reference units (the screen divided by the scale factor).
    static Vec2 ReferenceSize();

    // A scene with a canvas reads the pointer for its buttons.
    void OnEnable() override;
};

}  // namespace engine
