#include "engine/ui/ui_tree.h"

#include <algorithm>

#include "engine/core/scene.h"

namespace engine {

std::vector<Canvas*> UITree::CanvasesInDrawOrder(Scene& scene) {
    std::vector<Canvas*> canvases;
    CanvasesInDrawOrder(scene, canvases);
    return canvases;
}

void UITree::CanvasesInDrawOrder(Scene& scene, std::vector<Canvas*>& out) {
    scene.FindObjectsOfType(out);
    // A stable insertion sort: a handful of canvases, and std::stable_sort would allocate its buffer.
    for (size_t i = 1; i < out.size(); ++i) {
        Canvas* c = out[i];
        size_t j = i;
        for (; j > 0 && c->sortingOrder < out[j - 1]->sortingOrder; --j) out[j] = out[j - 1];
        out[j] = c;
    }
}

}  // namespace engine
