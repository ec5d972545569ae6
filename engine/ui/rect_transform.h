// Layout of UI objects: each UI object places a rect inside its parent's rect by anchors, pivot,
// anchored position and size, in reference units. The object's Transform takes no part in layout
// except its localScale, which scales the object (and everything under it) around its pivot.
#pragma once

#include "engine/core/component.h"
#include "engine/math/vec.h"

namespace engine {

// Where a UI object's own space lies on the screen. Own space: reference units, origin at the pivot,
// y up, before the object's scale.
struct UIFrame {
    Vec2 origin;       // screen pixels of the pivot
    Vec2 scale{1, 1};  // screen pixels per own-space unit (canvas scale times the local scales)
    Vec2 rectMin;      // the object's rect in own space (unscaled)
    Vec2 rectSize;
    float rotation = 0;  // localRotationZ summed below the canvas (degrees, counter-clockwise); drawing only

    Vec2 ToScreen(Vec2 local) const { return {origin.x + local.x * scale.x, origin.y + local.y * scale.y}; }
    // False when a scale is zero (the object has collapsed to nothing).
    bool ToLocal(Vec2 screen, Vec2& local) const;
    // Screen pixels, bottom-left origin; a negative scale mirrors but the rect stays normalised.
    Rect ScreenRect() const;
    // The smaller of the absolute scales: how much lengths that have no axis (radii, font sizes) grow.
    float UniformScale() const;
};

class RectTransform : public Behaviour<RectTransform> {
public:
    Vec2 anchorMin{0.5f, 0.5f};  // 0..1 of the parent rect
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};    // 0..1 of this rect
    Vec2 anchoredPosition{};   // from the anchor reference point to the pivot
    Vec2 sizeDelta{100, 100};  // size beyond what the anchors span

    // The rect in the parent's own space (origin at the parent's pivot), with this object's scale
    // applied around its pivot.
    engine::Rect Rect() const;
    // The rect in this object's own space (origin at the pivot, unscaled).
    engine::Rect LocalRect() const;
    Vec2 Size() const;
    // Screen pixels (bottom-left origin, y up) through every parent up to the canvas.
    engine::Rect ScreenRect() const;
    UIFrame Frame() const;

    // Fills the parent rect exactly.
    void Stretch();
    void SetAnchors(Vec2 min, Vec2 max) {
        anchorMin = min;
        anchorMax = max;
    }
};

// Frame computation for any object under a canvas. An object without a RectTransform fills its
// parent's rect; the chain ends at the nearest enabled Canvas (or the tree's root), whose rect is the
// whole screen.
struct UILayout {
    static UIFrame FrameOf(const SceneObject& object);
    static UIFrame CanvasFrame(const SceneObject& canvasObject);
    static UIFrame ChildFrame(const UIFrame& parent, const SceneObject& child);
    static bool IsCanvasRoot(const SceneObject& object);
};

}  // namespace engine
