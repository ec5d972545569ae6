/*
 * Builds tweens that move one property of a UI component, reading and writing it through small
 * functions that hold the component's pointer. The image and text versions share ColorOf and
 * AlphaOf, which work on their common Graphic base.
 */
#include "engine/ui/ui_tweens.h"

#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine::tween {
namespace {

// A tween dies with its owner, the component it changes, so it may hold that component by pointer.
// The target is the address callers hold (IsTweening(image) passes an Image*).
Tween ColorOf(Graphic& g, const void* target, Color to, float duration) {
    Graphic* p = &g;
    return To(
        g, [p] { return p->color; }, [p](const Color& c) { p->color = c; }, to, duration, target);
}

// Writes the alpha channel alone, so red, green and blue can change meanwhile. A ColorOf tween on
// the same graphic writes all four channels, alpha included.
Tween AlphaOf(Graphic& g, const void* target, float to, float duration) {
    Graphic* p = &g;
    return To(
        g, [p] { return p->color.a; }, [p](float a) { p->color.a = a; }, to, duration, target);
}

}  // namespace

// Moves only the opacity: a group at 0 is no longer drawn but still takes the pointer unless
// blocksRaycasts is off.
Tween Fade(CanvasGroup& group, float alpha, float duration) {
    CanvasGroup* g = &group;
    return To(
        group, [g] { return g->alpha; }, [g](float a) { g->alpha = a; }, alpha, duration, g);
}

Tween ImageColor(Image& image, Color color, float duration) {
    return ColorOf(image, &image, color, duration);
}
Tween ImageFade(Image& image, float alpha, float duration) {
    return AlphaOf(image, &image, alpha, duration);
}
Tween TextColor(Text& text, Color color, float duration) {
    return ColorOf(text, &text, color, duration);
}
Tween TextFade(Text& text, float alpha, float duration) {
    return AlphaOf(text, &text, alpha, duration);
}

// The end value is a sizeDelta, not a final size: with anchors spanning 400 units, -40 ends at
// 360. The pivot stays in place while the edges move.
Tween SizeDelta(RectTransform& rect, Vec2 size, float duration) {
    RectTransform* r = &rect;
    return To(
        rect, [r] { return r->sizeDelta; }, [r](const Vec2& v) { r->sizeDelta = v; }, size, duration, r);
}

Tween AnchorPos(RectTransform& rect, Vec2 position, float duration) {
    RectTransform* r = &rect;
    return To(
        rect, [r] { return r->anchoredPosition; }, [r](const Vec2& v) { r->anchoredPosition = v; }, position,
        duration, r);
}

}  // namespace engine::tween
