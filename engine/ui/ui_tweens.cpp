#include "engine/ui/ui_tweens.h"

#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

// A tween dies with its owner, the component it changes, so it may hold that component by pointer. The
// target is the address callers hold (IsTweening(image) passes an Image*).
namespace engine::tween {

Tween Fade(CanvasGroup& group, float alpha, float duration) {
    return ToField(
        group, group, [](CanvasGroup& g) -> float& { return g.alpha; }, alpha, duration);
}

Tween ImageColor(Image& image, Color color, float duration) {
    return ColorOf(image, color, duration);
}
Tween ImageFade(Image& image, float alpha, float duration) {
    return AlphaOf(image, alpha, duration);
}
Tween TextColor(Text& text, Color color, float duration) {
    return ColorOf(text, color, duration);
}
Tween TextFade(Text& text, float alpha, float duration) {
    return AlphaOf(text, alpha, duration);
}

Tween SizeDelta(RectTransform& rect, Vec2 size, float duration) {
    return ToField(
        rect, rect, [](RectTransform& r) -> Vec2& { return r.sizeDelta; }, size, duration);
}

Tween AnchorPos(RectTransform& rect, Vec2 position, float duration) {
    return ToField(
        rect, rect, [](RectTransform& r) -> Vec2& { return r.anchoredPosition; }, position, duration);
}

}  // namespace engine::tween
