/*
 * Ties a component's event subscriptions to a single subscribed flag and passes routines, timers
 * and destruction on to its Scene. Subscriptions are stored once and applied or withdrawn as a
 * group, so they can be added before or after the group goes live. RefRemap::Find, also here, maps
 * an old object pointer to its replacement.
 */
#include "engine/core/component.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>

#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace engine {

Lived* RefRemap::Find(const Lived* from) const {
    auto before = [](const Pair& a, const Pair& b) {
        // std::less gives a total order even for unrelated pointers, which a plain < does not
        // promise.
        return std::less<const Lived*>()(a.from, b.from) || (a.from == b.from && a.order < b.order);
    };
    if (!sorted_) {
        std::sort(pairs_.begin(), pairs_.end(), before);
        sorted_ = true;
    }
    // The last added of the pairs for `from`.
    auto it = std::upper_bound(pairs_.begin(), pairs_.end(), Pair{from, nullptr, SIZE_MAX}, before);
    // The probe's order of SIZE_MAX lands behind the pairs for `from`, so one step back is the
    // latest: of orders 2 and 5, the 5 wins.
    if (it == pairs_.begin() || std::prev(it)->from != from) return nullptr;
    return std::prev(it)->to;
}

Component::~Component() {
    // A component torn down without its disable (a scene dropped whole) leaves no handler behind.
    UnsubscribeAll();
}

void Component::AddSubscription(Subscription subscription) {
    // A repeat with the same name, handler class and method is dropped, so no handler is attached
    // twice.
    for (const Subscription& s : subscriptions_)
        if (s.name == subscription.name && *s.handlerClass == *subscription.handlerClass &&
            s.method == subscription.method)
            return;
    subscriptions_.push_back(std::move(subscription));
    // SubscribeAll does nothing once the flag is set, so a late addition must be applied here. It
    // uses the stored element because the argument has been moved from.
    if (subscribed_) subscriptions_.back().apply(*this, subscriptions_.back(), true);
}

void Component::SubscribeAll() {
    if (subscribed_) return;
    subscribed_ = true;
    for (Subscription& s : subscriptions_) s.apply(*this, s, true);
}

void Component::UnsubscribeAll() {
    if (!subscribed_) return;
    subscribed_ = false;
    for (Subscription& s : subscriptions_) s.apply(*this, s, false);
}

void Component::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    // The new value is already stored, so a change made while the object is inactive is kept
    // without telling the scene.
    if (!object_ || object_->IsTemplate() || !object_->ActiveInHierarchy() || destroyRequested_) return;
    if (enabled)
        GetScene()->Activate(*this);
    else
        GetScene()->Deactivate(*this);
}

bool Component::IsActiveAndEnabled() const {
    return object_ && enabled_ && enableCalled_ && object_->ActiveInHierarchy() && LifeToken()->alive;
}

RoutineHandle Component::StartRoutine(Routine routine) {
    Scene* scene = GetScene();
    if (!scene || !enabled_ || destroyRequested_ || !object_->ActiveInHierarchy()) {
        Log::Warning("StartRoutine ignored: " + (object_ ? object_->name : std::string("?")) +
                     " is not active");
        return {};
    }
    return scene->StartRoutine(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
    if (Scene* scene = GetScene()) scene->StopRoutine(handle);
}

void Component::StopAllRoutines() {
    if (Scene* scene = GetScene()) scene->StopRoutinesOf(*this);
}

bool Component::IsRunning(RoutineHandle handle) const {
    Scene* scene = GetScene();
    return scene && scene->IsRunning(handle);
}

// Unlike StartRoutine, this does not check whether the component is active; without a scene the
// caller gets an empty handle.
TimerHandle Component::Invoke(double delaySeconds, std::function<void()> call) {
    Scene* scene = GetScene();
    return scene ? scene->Invoke(*this, delaySeconds, std::move(call), false) : TimerHandle{};
}

TimerHandle Component::InvokeRealtime(double delaySeconds, std::function<void()> call) {
    Scene* scene = GetScene();
    return scene ? scene->Invoke(*this, delaySeconds, std::move(call), true) : TimerHandle{};
}

void Component::Destroy() {
    if (Scene* scene = GetScene()) scene->RequestDestroy(*this);
}

}  // namespace engine
