// A picture from the image library (or, without one, a plain rounded rectangle) tinted by a colour
// and centred on its object.
#pragma once

#include <string>

#include "engine/world/renderer.h"

namespace engine {

class SpriteRenderer : public Behaviour<SpriteRenderer, Renderer> {
public:
    std::string sprite;  // image name in ImageLibrary; empty: a filled rounded rectangle
    Color color = Color::White();
    Vec2 size{1, 1};         // drawn size, local units
    float cornerRadius = 0;  // local units, for the plain rectangle

    void Draw(const Camera& camera, DrawList& out) const override;
};

}  // namespace engine
