// A UI text laid out in its object's rect. Not a pointer target unless asked.
#pragma once

#include <string>

#include "engine/drawing/draw_list.h"
#include "engine/ui/graphic.h"

namespace engine {

class Text : public Behaviour<Text, Graphic> {
public:
    Text() { raycastTarget = false; }

    std::string text;
    std::string font;     // font file name; empty: the default font
    float fontSize = 36;  // reference units
    TextAlignment alignment;
    bool bold = false;
};

}  // namespace engine
