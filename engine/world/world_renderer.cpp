#include "engine/world/world_renderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/scene.h"
#include "engine/platform/draw_list.h"
#include "engine/world/camera.h"
#include "engine/world/renderer.h"

namespace engine {

void WorldRenderer::Draw(Scene& scene, const Camera& camera, DrawList& out) {
    struct Entry {
        const Renderer* renderer;
        int order;
        float depth;
    };
    std::vector<Entry> entries;
    // FindObjectsOfType answers in creation order; the stable sort keeps it for ties.
    for (const Renderer* r : scene.FindObjectsOfType<Renderer>()) {
        const float depth = r->SortDepth(camera);
        entries.push_back({r, r->sortingOrder, std::isnan(depth) ? 0.f : depth});  // NaN would break the sort
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.order != b.order) return a.order < b.order;
        return a.depth > b.depth;
    });
    for (const Entry& e : entries) e.renderer->Draw(camera, out);
}

void WorldRenderer::Draw(Scene& scene, DrawList& out) {
    const Camera* camera = Camera::Main();
    if (!camera || camera->GetScene() != &scene) camera = scene.FindObjectOfType<Camera>();
    if (camera) Draw(scene, *camera, out);
}

}  // namespace engine
