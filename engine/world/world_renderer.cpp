#include "engine/world/world_renderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/scene.h"
#include "engine/drawing/draw_list.h"
#include "engine/world/camera.h"
#include "engine/world/renderer.h"

namespace engine {

void WorldRenderer::Draw(Scene& scene, const Camera& camera, DrawList& out) {
    struct Entry {
        const Renderer* renderer;
        int order;
        float depth;
        size_t created;  // the look-up's creation order, which breaks ties
    };
    // Kept between frames to reuse its memory (a renderer's Draw does not draw the world again).
    thread_local std::vector<Entry> entries;
    entries.clear();
    scene.ForEachObjectOfType<Renderer>([&](const Renderer& r) {
        const float depth = r.SortDepth(camera);
        // NaN would break the sort.
        entries.push_back({&r, r.sortingOrder, std::isnan(depth) ? 0.f : depth, entries.size()});
    });
    // The order a stable sort would give, without the buffer std::stable_sort allocates.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.order != b.order) return a.order < b.order;
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.created < b.created;
    });
    for (const Entry& e : entries) e.renderer->Draw(camera, out);
    entries.clear();
}

void WorldRenderer::Draw(Scene& scene, DrawList& out) {
    const Camera* camera = Camera::Main();
    if (!camera || camera->GetScene() != &scene) camera = scene.FindObjectOfType<Camera>();
    if (camera) Draw(scene, *camera, out);
}

}  // namespace engine
