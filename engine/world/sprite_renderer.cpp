/*
 * Places the object's centre, sizes a rectangle from that placement and emits one image or fill
 * command, leaving early when nothing would show.
 */
#include "engine/world/sprite_renderer.h"

#include "engine/drawing/draw_list.h"

namespace engine {

void SpriteRenderer::Draw(const Camera& camera, DrawList& out) const {
    if (color.a <= 0) return;
    const Placement at = Place(camera, GetTransform().Position());
    if (!at.visible) return;
    const Vec2 pixels = PixelSize(size, at);
    // An object scaled to zero on either axis stops here.
    if (pixels.x <= 0 || pixels.y <= 0) return;
    const Rect rect = CenteredRect(at.center, pixels);
    if (sprite.empty())
        out.FillRect(rect, color, PixelRadius(cornerRadius, pixels, at), DrawRotation());
    else
        out.Image(sprite, rect, color, DrawRotation());
}

}  // namespace engine
