// A square tile with rounded corners, filled with its material's colour and centred on its object.
#pragma once

#include <memory>

#include "engine/world/material.h"
#include "engine/world/renderer.h"

namespace engine {

class MeshRenderer : public Behaviour<MeshRenderer, Renderer> {
public:
    std::shared_ptr<Material> material;  // none: nothing is drawn
    Vec2 size{1, 1};                     // local units
    float cornerRadius = 0.12f;          // local units

    void Draw(const Camera& camera, DrawList& out) const override;
};

}  // namespace engine
