// Colour tweens of world things. A renderer's tween belongs to the renderer and targets it, so
// IsTweening(renderer) / Kill(renderer) find it; a material's belongs to whoever starts it.
#pragma once

#include <memory>

#include "engine/core/lifetime.h"
#include "engine/math/vec.h"
#include "engine/tween/tween.h"
#include "engine/world/material.h"
#include "engine/world/mesh_renderer.h"
#include "engine/world/sprite_renderer.h"
#include "engine/world/text_renderer.h"

namespace engine::tween {

Tween SpriteColor(SpriteRenderer& sprite, Color to, float duration);
// Alpha alone, the colour kept.
Tween SpriteFade(SpriteRenderer& sprite, float alpha, float duration);
Tween TextColor(TextRenderer& text, Color to, float duration);
Tween TextFade(TextRenderer& text, float alpha, float duration);
// Blends the mesh into another material: meanwhile it draws a copy of its own material whose colour
// moves to the new one's, and at the end it takes the new material itself (unless something gave it
// another one meanwhile). A blend under way on the mesh stops where it is and this one goes on from
// there. Without a material to start from, or no time, the mesh takes the new one at once.
Tween MeshMaterial(MeshRenderer& mesh, const std::shared_ptr<Material>& to, float duration);
// Recolours everything drawn with the material; the tween keeps the material alive and targets it.
Tween MaterialColor(const Lived& owner, const std::shared_ptr<Material>& material, Color to, float duration);

}  // namespace engine::tween
