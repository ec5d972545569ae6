/*
 * Turns a string, its rectangle and its anchor into one draw-list text command. Draw places the
 * offset point, then takes both the rectangle and the letter height from that placement's scale,
 * while AlignmentOf splits the anchor into a horizontal and a vertical part.
 */
#include "engine/world/text_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/drawing/draw_list.h"

namespace engine {
namespace {

TextAlignment AlignmentOf(TextAnchor anchor) {
    const int i = static_cast<int>(anchor);
    static constexpr HorizontalAlign kHorizontal[] = {HorizontalAlign::Left, HorizontalAlign::Center,
                                                      HorizontalAlign::Right};
    static constexpr VerticalAlign kVertical[] = {VerticalAlign::Top, VerticalAlign::Middle,
                                                  VerticalAlign::Bottom};
    // The tables rely on the enum running row by row, three to a row: MiddleRight is 5, so 5 % 3 =
    // 2 picks Right and 5 / 3 = 1 picks Middle.
    if (i < 0 || i > 8) return {};
    return {kHorizontal[i % 3], kVertical[i / 3]};
}

}  // namespace

void TextRenderer::Draw(const Camera& camera, DrawList& out) const {
    if (text.empty() || color.a <= 0) return;
    const Transform& t = GetTransform();
    const Placement at = Place(camera, t.TransformPoint(Vec3(offset, 0)));
    if (!at.visible) return;
    const Vec2 pixels = PixelSize(rectSize, at);
    // The text follows its object's scale, so a piece popping in grows its number with it.
    const float height = fontSize * std::fabs(t.LossyScale().y) * at.pixelsPerUnit;
    // lround has no useful result for NaN or infinity, and a height under 0.5 would round to 0
    // pixels.
    if (!std::isfinite(height) || height < 0.5f) return;
    const int pixelSize = static_cast<int>(std::lround(std::min(height, 4096.f)));
    out.Text(text, FontLibrary::FilePath(font.get()), pixelSize, color, CenteredRect(at.center, pixels),
             AlignmentOf(anchor), bold || (font && font->bold), DrawRotation());
}

TextRenderer* FindText(SceneObject& object, bool includeInactive) {
    return object.GetComponentInChildren<TextRenderer>(includeInactive);
}

}  // namespace engine
