#include "engine/world/world_renderer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/scene.h"
#include "engine/drawing/draw_list.h"
#include "engine/world/camera.h"
#include "engine/world/renderer.h"
#include "engine/world/sorting_group.h"

namespace engine {

namespace {

// Where one thing stands among its siblings in the drawing order: a renderer, or a sorting group
// that draws as one unit.
struct SortKey {
    int order;
    float depth;
    size_t created;  // the first renderer's place in the look-up's creation order, which breaks ties

    bool operator<(const SortKey& other) const {
        if (order != other.order) return order < other.order;
        if (depth != other.depth) return depth > other.depth;  // farther first
        return created < other.created;
    }
};

struct Group {
    const SceneObject* object;
    int order;
    float depth;
    size_t created;
};

constexpr size_t kUnseen = std::numeric_limits<size_t>::max();

float DepthOf(const Camera& camera, Vec3 world) {
    const float depth = camera.WorldToScreenPoint(world).z;
    return std::isnan(depth) ? 0.f : depth;  // NaN would break the sort
}

}  // namespace

void WorldRenderer::Draw(Scene& scene, const Camera& camera, DrawList& out) {
    struct Entry {
        const Renderer* renderer;
        size_t firstKey;  // the keys from the outermost group down to the renderer itself
        size_t keyCount;
    };
    // Kept between frames to reuse their memory (a renderer's Draw does not draw the world again).
    thread_local std::vector<Group> groups;
    thread_local std::vector<SortKey> keys;
    thread_local std::vector<Entry> entries;
    groups.clear();
    keys.clear();
    entries.clear();
    scene.ForEachObjectOfType<SortingGroup>([&](const SortingGroup& g) {
        groups.push_back(
            {&g.Object(), g.sortingOrder, DepthOf(camera, g.GetTransform().Position()), kUnseen});
    });
    std::sort(groups.begin(), groups.end(),
              [](const Group& a, const Group& b) { return a.object < b.object; });
    auto groupOn = [](const SceneObject* object) -> Group* {
        auto it = std::lower_bound(groups.begin(), groups.end(), object,
                                   [](const Group& g, const SceneObject* o) { return g.object < o; });
        return it != groups.end() && it->object == object ? &*it : nullptr;
    };

    scene.ForEachObjectOfType<Renderer>([&](const Renderer& r) {
        const size_t created = entries.size();
        const size_t first = keys.size();
        const float depth = r.SortDepth(camera);
        keys.push_back({r.sortingOrder, std::isnan(depth) ? 0.f : depth, created});
        if (!groups.empty())
            for (const SceneObject* o = &r.Object(); o; o = o->Parent())
                if (Group* g = groupOn(o)) {
                    // The renderers are visited in creation order: the first one seen is the group's first.
                    if (g->created == kUnseen) g->created = created;
                    keys.push_back({g->order, g->depth, g->created});
                }
        std::reverse(keys.begin() + static_cast<std::ptrdiff_t>(first), keys.end());
        entries.push_back({&r, first, keys.size() - first});
    });
    // Every renderer has its own last key, so no two entries compare equal: the order a stable sort
    // would give, without the buffer std::stable_sort allocates.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        const SortKey* ka = keys.data() + a.firstKey;
        const SortKey* kb = keys.data() + b.firstKey;
        return std::lexicographical_compare(ka, ka + a.keyCount, kb, kb + b.keyCount);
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
