#include "engine/ui/ui_tree.h"

#include <algorithm>

#include "engine/core/scene.h"

namespace engine {

std::vector<Canvas*> UITree::CanvasesInDrawOrder(Scene& scene) {
    std::vector<Canvas*> canvases = scene.FindObjectsOfType<Canvas>();
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return canvases;
}

}  // namespace engine
