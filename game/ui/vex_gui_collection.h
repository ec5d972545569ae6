// Reward items (stars) that fly across the UI from a point in the world, on screen or on another UI
// element to a target element, one after another or as a burst, and a report when the last one lands.
// Item positions are anchored positions of centre-anchored items in HolderPanel.
#pragma once

#include <functional>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/vec.h"
#include "engine/tween/sequence.h"
#include "engine/ui/rect_transform.h"
#include "engine/world/camera.h"

namespace game {

class Vex_GUICollection : public engine::Behaviour<Vex_GUICollection> {
public:
    using Callback = std::function<void(int itemCount)>;

    engine::Ref<engine::RectTransform> HolderPanel;
    engine::Ref<engine::Camera> camera;
    int AnimsInProgress = 0;  // scheduled or flying, not yet landed
    int ItemCount = 0;        // of the latest request; what the callback receives
    float StarPunchScaleAnimTime = 0.2f;
    float StarToPanelAnimTime = 0.8f;

    void RemapRefs(const engine::RefRemap& remap) override {
        remap(HolderPanel);
        remap(camera);
    }
    void Awake() override;

    // A burst: count items from around `from` (scattered within 100, or 150 for more than 10), all
    // leaving after delay seconds of real time, each with a hop and a flight.
    void AddItemOnScreenPositionWithDelay(const engine::SceneObject& item, Callback callback,
                                          engine::Vec2 from, engine::Vec2 to, float delay, int count);
    void AddItemOnWorldPositionWithDelay(const engine::SceneObject& item, Callback callback,
                                         engine::Vec3 fromWorld, const engine::RectTransform& target,
                                         float delay, int count);
    void AddItemOnRectPositionWithDelay(const engine::SceneObject& item, Callback callback,
                                        const engine::RectTransform& from,
                                        const engine::RectTransform& target, float delay, int count);
    // A series: count items from one point, leaving delay seconds apart, each with a direct flight.
    void AddItemInSeriesOnWorldPositionWithDelay(const engine::SceneObject& item, Callback callback,
                                                 engine::Vec3 fromWorld, const engine::RectTransform& target,
                                                 float delay, int count);
    void AddItemOnScreenPosition(const engine::SceneObject& item, Callback callback, engine::Vec2 from,
                                 engine::Vec2 to);
    void AddSingleItemOnScreenPositionWithHop(const engine::SceneObject& item, Callback callback,
                                              engine::Vec2 from, engine::Vec2 to) {
        AddItemOnScreenPosition(item, std::move(callback), from, to);
    }
    void AddSingleItemOnScreenPosition(const engine::SceneObject& item, Callback callback, engine::Vec2 from,
                                       engine::Vec2 to);

    engine::Vec2 GetRectPositionOnHolderPanel(const engine::RectTransform& rect) const;
    // The anchored position in `to`'s space that coincides with the centre of `from`.
    static engine::Vec2 SwitchToRect(const engine::RectTransform& from, const engine::RectTransform& to);
    // A world point as a position in HolderPanel, measured from its centre.
    engine::Vec2 WorldToHolder(engine::Vec3 world);

    // A full-screen layer above every screen, holding a collection and its panel.
    static Vex_GUICollection& CreateLayer(engine::SceneObject& parent);
    static constexpr int kLayerSortOrder = 1000;

private:
    engine::RectTransform* SpawnItem(const engine::SceneObject& item, engine::Vec2 at);
    void Arrive(engine::SceneObject& item, const Callback& callback);
    // The timeline of one item's way, built on the item's new sequence.
    using Flight = std::function<engine::tween::Sequence(engine::tween::Sequence, engine::RectTransform&)>;
    // Spawns the item at `from` and flies it along `flight`; it arrives when the timeline ends.
    void Fly(const engine::SceneObject& item, const Callback& callback, engine::Vec2 from,
             const Flight& flight);
};

}  // namespace game
