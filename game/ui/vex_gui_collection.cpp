/*
 * Flies copies of an item across a holder panel and reports when the last one lands. The world and
 * rect entry points turn both ends into panel positions, then a loop counts each item in
 * AnimsInProgress and launches it at once or by a delayed call. A launch goes through Fly, which
 * spawns the copy and runs its timeline; Arrive then takes it off the count. Requests share
 * AnimsInProgress and ItemCount, so the landing that brings the count to zero calls its own
 * callback, with the item count of the latest request.
 */
#include "game/ui/vex_gui_collection.h"

#include "engine/core/lifetime.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/tween/sequence.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_tweens.h"
#include "game/core/motion.h"

namespace game {
namespace {

// A random point inside the unit ball; the burst uses its x and z.
engine::Vec3 InsideUnitSphere() {
    // Points are drawn from the cube around the ball until one falls inside, which keeps them
    // evenly spread. The ball fills about 52% of the cube, so two draws are enough on average.
    while (true) {
        const engine::Vec3 p{engine::Random::Range(-1.f, 1.f), engine::Random::Range(-1.f, 1.f),
                             engine::Random::Range(-1.f, 1.f)};
        if (engine::Vec3::Dot(p, p) <= 1) return p;
    }
}

// The rect's centre measured from its own local origin: a width of 100 gives 0 when x is -50, and
// 50 when x is 0.
engine::Vec2 CentreOffset(const engine::RectTransform& rect) {
    const engine::Rect r = rect.LocalRect();
    return {r.width * 0.5f + r.x, r.height * 0.5f + r.y};
}

}  // namespace

// A camera set beforehand is kept. If there is no main camera yet, WorldToHolder asks for it
// again.
void Vex_GUICollection::Awake() {
    if (!camera) camera = engine::Camera::Main();
}

Vex_GUICollection& Vex_GUICollection::CreateLayer(engine::SceneObject& parent) {
    engine::SceneObject& layer = parent.CreateChild("GUICollection");
    layer.AddComponent<engine::Canvas>().sortingOrder = kLayerSortOrder;
    engine::SceneObject& holder = layer.CreateChild("HolderPanel");
    auto& rect = holder.AddComponent<engine::RectTransform>();
    rect.Stretch();
    auto& collection = layer.AddComponent<Vex_GUICollection>();
    // Awake does not read HolderPanel, so it can be set after the component has been added.
    collection.HolderPanel = &rect;
    return collection;
}

engine::Vec2 Vex_GUICollection::SwitchToRect(const engine::RectTransform& from,
                                             const engine::RectTransform& to) {
    // Screen space is the common ground of the two rects: out of the first frame here, into the
    // second below.
    const engine::Vec2 screen = from.Frame().ToScreen(CentreOffset(from));
    engine::Vec2 local{};
    if (!to.Frame().ToLocal(screen, local)) return to.anchoredPosition;
    // Local coordinates count from the target's local origin, so its centre is taken off. With a
    // local rect of {0, 0, 800, 600} the point (500, 350) lies (100, 50) from the centre, and the
    // target's own anchored position is added to that.
    return to.anchoredPosition + local - CentreOffset(to);
}

engine::Vec2 Vex_GUICollection::GetRectPositionOnHolderPanel(const engine::RectTransform& rect) const {
    const engine::RectTransform* holder = HolderPanel.Get();
    return holder ? SwitchToRect(rect, *holder) : engine::Vec2{};
}

engine::Vec2 Vex_GUICollection::WorldToHolder(engine::Vec3 world) {
    if (!camera) camera = engine::Camera::Main();
    const engine::Camera* cam = camera.Get();
    const engine::RectTransform* holder = HolderPanel.Get();
    if (!cam || !holder) return {};
    const engine::Vec3 screen = cam->WorldToScreenPoint(world);
    // Screen pixels become panel units, so the point is right whatever the canvas scale.
    engine::Vec2 local{};
    // A point that cannot be placed on the panel falls back to zero, the panel's centre.
    if (!holder->Frame().ToLocal({screen.x, screen.y}, local)) return {};
    return local - CentreOffset(*holder);
}

void Vex_GUICollection::AddItemOnScreenPositionWithDelay(const engine::SceneObject& item, Callback callback,
                                                         engine::Vec2 from, engine::Vec2 to, float delay,
                                                         int count) {
    // Set before the check below, so a request for no items still changes ItemCount; it launches
    // nothing and calls no callback.
    ItemCount = count;
    if (count < 1) return;
    const float radius = count <= 10 ? 100.f : 150.f;
    // A delayed launch may run after the item has been destroyed. The raw pointer captured below
    // may be followed only once this watch says the item is alive.
    const engine::LifeWatch itemAlive(item);
    for (int i = 0; i < count; ++i) {
        // Counted when scheduled, not when launched, so an item still waiting for its delay keeps
        // the count above zero.
        AnimsInProgress += 1;
        engine::Vec2 start = from;
        // The first item leaves exactly from the given point and only the others scatter. With a
        // radius of 100, a draw with x 0.5 and z -0.2 shifts the start by (50, -20).
        if (i > 0) {
            const engine::Vec3 s = InsideUnitSphere();
            start = from + engine::Vec2{radius * s.x, radius * s.z};
        }
        const engine::SceneObject* prototype = &item;
        auto launch = [this, prototype, itemAlive, callback, start, to] {
            if (itemAlive.Alive()) {
                AddItemOnScreenPosition(*prototype, callback, start, to);
            } else {
                AnimsInProgress -= 1;
            }
        };
        if (delay > 0)
            engine::tween::DelayedCall(*this, delay, launch, true);
        else
            launch();
    }
}

void Vex_GUICollection::AddItemOnWorldPositionWithDelay(const engine::SceneObject& item, Callback callback,
                                                        engine::Vec3 fromWorld,
                                                        const engine::RectTransform& target, float delay,
                                                        int count) {
    // Both ends are worked out now, before the delay: a target that moves while the items wait or
    // fly is not followed.
    const engine::Vec2 from = WorldToHolder(fromWorld);
    AddItemOnScreenPositionWithDelay(item, std::move(callback), from, GetRectPositionOnHolderPanel(target),
                                     delay, count);
}

void Vex_GUICollection::AddItemOnRectPositionWithDelay(const engine::SceneObject& item, Callback callback,
                                                       const engine::RectTransform& from,
                                                       const engine::RectTransform& target, float delay,
                                                       int count) {
    AddItemOnScreenPositionWithDelay(item, std::move(callback), GetRectPositionOnHolderPanel(from),
                                     GetRectPositionOnHolderPanel(target), delay, count);
}

void Vex_GUICollection::AddItemInSeriesOnWorldPositionWithDelay(const engine::SceneObject& item,
                                                                Callback callback, engine::Vec3 fromWorld,
                                                                const engine::RectTransform& target,
                                                                float delay, int count) {
    const engine::Vec2 from = WorldToHolder(fromWorld);
    const engine::Vec2 to = GetRectPositionOnHolderPanel(target);
    ItemCount = count;
    const engine::LifeWatch itemAlive(item);
    const engine::SceneObject* prototype = &item;
    for (int i = 0; i < count; ++i) {
        // Raised in the loop for the whole series. Were it raised at launch, the first item could
        // land before the next one leaves, find the count at zero and report too early.
        AnimsInProgress += 1;
        auto launch = [this, prototype, itemAlive, callback, from, to] {
            if (itemAlive.Alive()) {
                AddSingleItemOnScreenPosition(*prototype, callback, from, to);
            } else {
                AnimsInProgress -= 1;
            }
        };
        // With a delay of 0.1, items 0 to 3 leave after 0, 0.1, 0.2 and 0.3 seconds; the first one
        // goes within this call.
        const float wait = static_cast<float>(i) * delay;
        if (wait > 0)
            engine::tween::DelayedCall(*this, wait, launch, true);
        else
            launch();
    }
}

engine::RectTransform* Vex_GUICollection::SpawnItem(const engine::SceneObject& item, engine::Vec2 at) {
    engine::RectTransform* holder = HolderPanel.Get();
    engine::Scene* scene = GetScene();
    if (!holder || !scene) return nullptr;
    engine::SceneObject& object = scene->Spawn(item, &holder->Object());
    // The item may be an inactive template, and its copy has to show.
    object.SetActive(true);
    auto* rect = object.GetComponent<engine::RectTransform>();
    if (!rect) rect = &object.AddComponent<engine::RectTransform>();
    // Positions handed to the items are measured from the panel's centre, so the copy is anchored
    // there whatever anchors the item had.
    rect->anchorMin = rect->anchorMax = {0.5f, 0.5f};
    rect->anchoredPosition = at;
    return rect;
}

void Vex_GUICollection::Arrive(engine::SceneObject& item, const Callback& callback) {
    // The count drops before the test, so the last item sees zero. The callback runs while the
    // item still exists, as its removal is put off by 0.01 seconds.
    AnimsInProgress -= 1;
    if (AnimsInProgress == 0 && callback) callback(ItemCount);
    item.Destroy(0.01f);
}

void Vex_GUICollection::Fly(const engine::SceneObject& item, const Callback& callback, engine::Vec2 from,
                            const Flight& flight) {
    engine::RectTransform* rect = SpawnItem(item, from);
    if (!rect) {
        // Nothing was spawned, so no landing will take this item off the count; it is done here,
        // without a callback.
        AnimsInProgress -= 1;
        return;
    }
    engine::SceneObject* object = &rect->Object();
    // With less motion the item makes its way unseen: whoever waits for it is called when it would
    // have landed, and the burst's scatter was drawn as ever.
    if (Motion::Reduced()) object->SetActive(false);
    // The sequence is made on the item, not on the collection, so its end may come when the
    // collection has gone. The watch is asked before any member is touched.
    const engine::LifeWatch self(*this);
    flight(engine::tween::Sequence(*object), *rect).OnComplete([this, self, object, callback] {
        if (self.Alive()) Arrive(*object, callback);
    });
}

void Vex_GUICollection::AddItemOnScreenPosition(const engine::SceneObject& item, Callback callback,
                                                engine::Vec2 from, engine::Vec2 to) {
    // A hop up, then the flight to the target, shrinking on the way.
    Fly(item, callback, from, [this, from, to](engine::tween::Sequence path, engine::RectTransform& rect) {
        // With the default times the hop takes 0.2 seconds and the flight 0.8, and the size tween
        // joins the flight, so the item lands after one second.
        return path.Append(engine::tween::AnchorPos(rect, from + engine::Vec2{0, 50}, StarPunchScaleAnimTime))
            .Append(
                engine::tween::AnchorPos(rect, to, StarToPanelAnimTime).SetEase(engine::tween::Ease::InQuart))
            .Join(engine::tween::SizeDelta(rect, {50, 50}, StarToPanelAnimTime)
                      .SetEase(engine::tween::Ease::InQuart));
    });
}

void Vex_GUICollection::AddSingleItemOnScreenPosition(const engine::SceneObject& item, Callback callback,
                                                      engine::Vec2 from, engine::Vec2 to) {
    // Straight to the target, shrinking on the way.
    Fly(item, callback, from, [to](engine::tween::Sequence path, engine::RectTransform& rect) {
        // The shrinking starts together with the flight and ends at 0.3 seconds, 0.1 before the
        // landing. These times are fixed; the two time fields apply to the hop variant only.
        return path.Append(engine::tween::AnchorPos(rect, to, 0.4f).SetEase(engine::tween::Ease::InQuart))
            .Insert(0, engine::tween::SizeDelta(rect, {50, 50}, 0.3f).SetEase(engine::tween::Ease::InQuart));
    });
}

}  // namespace game
