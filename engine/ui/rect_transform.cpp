/*
 * Turns anchors, pivots and local scales into screen positions. FrameOf climbs from an object to
 * its canvas root, then composes a frame per level on the way back down: CanvasFrame starts with
 * the whole screen and ChildFrame places each rect inside its parent's. Nothing is cached here, so
 * each query walks the chain again and follows the current screen size and fields.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>

#include "engine/drawing/screen.h"
#include "engine/ui/canvas.h"

namespace engine {

bool UIFrame::ToLocal(Vec2 screen, Vec2& local) const {
    if (scale.x == 0 || scale.y == 0) return false;
    local = {(screen.x - origin.x) / scale.x, (screen.y - origin.y) / scale.y};
    return true;
}

Rect UIFrame::ScreenRect() const {
    const Vec2 a = ToScreen(rectMin);
    const Vec2 b = ToScreen(rectMin + rectSize);
    // A negative scale swaps the two corners, so the minimum and the absolute difference keep
    // width and height positive.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

float UIFrame::UniformScale() const {
    return std::min(std::fabs(scale.x), std::fabs(scale.y));
}

namespace {

struct Placement {
    Vec2 pivotPosition;  // in the parent's own space
    Vec2 size;
    Vec2 pivot;
};

Placement Place(Vec2 parentMin, Vec2 parentSize, const RectTransform* rt) {
    if (!rt) return {parentMin + parentSize * 0.5f, parentSize, {0.5f, 0.5f}};
    auto at = [&](Vec2 anchor) {
        return Vec2{parentMin.x + anchor.x * parentSize.x, parentMin.y + anchor.y * parentSize.y};
    };
    const Vec2 lo = at(rt->anchorMin);
    const Vec2 hi = at(rt->anchorMax);
    const Vec2 size = (hi - lo) + rt->sizeDelta;
    // The pivot fraction also picks the point between the anchors that anchoredPosition starts
    // from. With a parent spanning -540 to 540, anchors 0 and 1, sizeDelta -100 and pivot 0.5, the
    // width is 980 and the reference point is 0.
    const Vec2 reference{Lerp(lo.x, hi.x, rt->pivot.x), Lerp(lo.y, hi.y, rt->pivot.y)};
    return {reference + rt->anchoredPosition, size, rt->pivot};
}

Vec2 Mul(Vec2 a, Vec2 b) {
    return {a.x * b.x, a.y * b.y};
}

const RectTransform* RectOf(const SceneObject& o) {
    return o.GetComponent<RectTransform>();
}

}  // namespace

bool UILayout::IsCanvasRoot(const SceneObject& object) {
    const Canvas* canvas = object.GetComponent<Canvas>();
    return canvas && canvas->Enabled();
}

UIFrame UILayout::CanvasFrame(const SceneObject& canvasObject) {
    const float s = Canvas::ScaleFactor();
    const RectTransform* rt = RectOf(canvasObject);
    const Vec2 pivot = rt ? rt->pivot : Vec2{0.5f, 0.5f};
    const Vec2 size = Canvas::ReferenceSize();
    UIFrame f;
    f.origin = {pivot.x * static_cast<float>(Screen::width), pivot.y * static_cast<float>(Screen::height)};
    f.scale = {s, s};
    // Own space has its origin at the pivot, so the rect starts at minus pivot times size: pivot
    // 0.5 of 1080 gives -540.
    f.rectMin = -Mul(pivot, size);
    f.rectSize = size;
    return f;
}

UIFrame UILayout::ChildFrame(const UIFrame& parent, const SceneObject& child) {
    const Placement p = Place(parent.rectMin, parent.rectSize, RectOf(child));
    const Vec3 ls = child.GetTransform().localScale;
    UIFrame f;
    f.origin = parent.ToScreen(p.pivotPosition);
    // The local scale goes into the frame's scale and not into rectSize, so children lay out
    // against the unscaled size and are scaled with it. The origin uses the parent's scale alone,
    // which keeps the pivot in place.
    f.scale = Mul(parent.scale, {ls.x, ls.y});
    f.rectMin = -Mul(p.pivot, p.size);
    f.rectSize = p.size;
    f.rotation = parent.rotation + child.GetTransform().localRotationZ;
    return f;
}

UIFrame UILayout::FrameOf(const SceneObject& object) {
    // An enabled canvas nested under other objects also ends the climb, so its parents' placement
    // and scale do not reach it.
    if (IsCanvasRoot(object) || !object.Parent()) return CanvasFrame(object);
    return ChildFrame(FrameOf(*object.Parent()), object);
}

Rect RectTransform::Rect() const {
    const SceneObject& o = Object();
    if (UILayout::IsCanvasRoot(o) || !o.Parent()) {
        const UIFrame f = UILayout::CanvasFrame(o);
        return {f.rectMin.x, f.rectMin.y, f.rectSize.x, f.rectSize.y};
    }
    const UIFrame parent = UILayout::FrameOf(*o.Parent());
    const Placement p = Place(parent.rectMin, parent.rectSize, this);
    const Vec3 ls = GetTransform().localScale;
    const Vec2 scaled = Mul(p.size, {ls.x, ls.y});
    // Scaling happens around the pivot: size 100, scale 2 and pivot 0.5 put the edges 100 units
    // either side of it.
    const Vec2 a = p.pivotPosition - Mul(p.pivot, scaled);
    const Vec2 b = a + scaled;
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(scaled.x), std::fabs(scaled.y)};
}

Rect RectTransform::LocalRect() const {
    const UIFrame f = Frame();
    return {f.rectMin.x, f.rectMin.y, f.rectSize.x, f.rectSize.y};
}

Vec2 RectTransform::Size() const {
    return Frame().rectSize;
}

Rect RectTransform::ScreenRect() const {
    return Frame().ScreenRect();
}

UIFrame RectTransform::Frame() const {
    return UILayout::FrameOf(Object());
}

void RectTransform::Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {};
    sizeDelta = {};
}

}  // namespace engine
