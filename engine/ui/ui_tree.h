// Walks the UI the way it is drawn: canvases bottom to top, then each canvas depth-first with a parent
// before its children and earlier siblings before later ones (later things are drawn above).
#pragma once

#include <vector>

#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class Scene;

struct UITree {
    // Active, enabled canvases, bottom first: by sortingOrder, ties in creation order.
    static std::vector<Canvas*> CanvasesInDrawOrder(Scene& scene);
    // The same into a buffer the caller keeps (cleared first): no allocation once it has grown.
    static void CanvasesInDrawOrder(Scene& scene, std::vector<Canvas*>& out);

    // visit(object, frame, groups) answers whether to go on into the object's children. Inactive
    // objects are skipped, and so are nested canvases: they have their own turn.
    template <class Visit>
    static void Walk(Canvas& canvas, Visit&& visit) {
        SceneObject& root = canvas.Object();
        WalkFrom(root, UILayout::CanvasFrame(root), UIGroupState::At(root), visit);
    }

private:
    template <class Visit>
    static void WalkFrom(SceneObject& object, const UIFrame& frame, const UIGroupState& groups,
                         Visit& visit) {
        if (!visit(object, frame, groups)) return;
        for (const auto& child : object.Children()) {
            if (!child->ActiveSelf() || UILayout::IsCanvasRoot(*child)) continue;
            WalkFrom(*child, UILayout::ChildFrame(frame, *child), groups.Through(*child), visit);
        }
    }
};

}  // namespace engine
