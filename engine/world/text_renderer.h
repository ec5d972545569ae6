// Text in the world: laid out in a rectangle centred on its object (moved by the text offset) and
// sized in world units, so it scales with the camera's view like the tiles around it.
#pragma once

#include <memory>
#include <string>

#include "engine/world/font_asset.h"
#include "engine/world/renderer.h"

namespace engine {

enum class TextAnchor {
    TopLeft,
    TopCenter,
    TopRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    BottomLeft,
    BottomCenter,
    BottomRight,
};

class TextRenderer : public Behaviour<TextRenderer, Renderer> {
public:
    std::string text;
    std::shared_ptr<FontAsset> font;  // none: the default font
    float fontSize = 0.45f;           // text height in local units (world units at scale 1)
    Color color = Color::White();
    Vec2 rectSize{1, 1};  // local units
    TextAnchor anchor = TextAnchor::MiddleCenter;
    Vec2 offset{};  // local units
    bool bold = false;

    void Draw(const Camera& camera, DrawList& out) const override;
};

// The first TextRenderer on the object or its descendants (depth-first), or nullptr.
TextRenderer* FindText(SceneObject& object, bool includeInactive = false);

}  // namespace engine
