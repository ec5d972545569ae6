// A UI picture: a named image from the ImageLibrary tinted by its colour, or a plain (optionally
// rounded) rect of its colour when it has no sprite.
#pragma once

#include <string>

#include "engine/ui/graphic.h"

namespace engine {

class Image : public Behaviour<Image, Graphic> {
public:
    std::string sprite;      // ImageLibrary name; empty: a plain rect
    float cornerRadius = 0;  // reference units; plain rects only
};

}  // namespace engine
