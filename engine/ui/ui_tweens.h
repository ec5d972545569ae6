// Tweens of UI things: group opacity, graphic colours and fades, rect size and anchored position.
// Each is owned by the component it changes and targets it, so IsTweening(group) / Kill(image) find
// them. UI scale is the transform's localScale: tween it with tween::Scale.
#pragma once

#include "engine/math/vec.h"
#include "engine/tween/tween.h"

namespace engine {
class CanvasGroup;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace engine::tween {

Tween Fade(CanvasGroup& group, float alpha, float duration);
Tween ImageColor(Image& image, Color color, float duration);
// Only the alpha of the colour moves.
Tween ImageFade(Image& image, float alpha, float duration);
Tween TextColor(Text& text, Color color, float duration);
Tween TextFade(Text& text, float alpha, float duration);
Tween SizeDelta(RectTransform& rect, Vec2 size, float duration);
Tween AnchorPos(RectTransform& rect, Vec2 position, float duration);

}  // namespace engine::tween
