/*
 * Turns the tile's world position and local size into a rounded, rotated pixel rectangle, leaving
 * early when material, alpha, placement or pixel size gives nothing to show.
 */
#include "engine/world/mesh_renderer.h"

#include "engine/drawing/draw_list.h"

namespace engine {

void MeshRenderer::Draw(const Camera& camera, DrawList& out) const {
    if (!material || material->color.a <= 0) return;
    const Placement at = Place(camera, GetTransform().Position());
    if (!at.visible) return;
    const Vec2 pixels = PixelSize(size, at);
    if (pixels.x <= 0 || pixels.y <= 0) return;
    out.FillRect(CenteredRect(at.center, pixels), material->color, PixelRadius(cornerRadius, pixels, at),
                 DrawRotation());
}

}  // namespace engine
