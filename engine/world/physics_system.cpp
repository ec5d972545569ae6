#include "engine/world/physics_system.h"

#include <algorithm>

#include "engine/world/collider.h"

namespace engine {
namespace {

bool Participates(const Collider& c) {
    return c.IsAlive() && c.IsActiveAndEnabled();
}

// Every live component on an active object hears it (disabled components too, as trigger messages go
// to the object rather than to one behaviour); a side that is going away hears nothing.
void Tell(SceneObject& object, Collider& other, bool enter) {
    if (!object.IsAlive() || !object.ActiveInHierarchy()) return;
    // A copy, as handlers may add components; an object has a few, so it sits on the stack.
    constexpr size_t kOnStack = 8;
    using Receiver = std::pair<Component*, LifeWatch>;
    const size_t count = object.Components().size();
    Receiver onStack[kOnStack];
    std::vector<Receiver> onHeap;
    Receiver* receivers = onStack;
    if (count > kOnStack) {
        onHeap.resize(count);
        receivers = onHeap.data();
    }
    for (size_t i = 0; i < count; ++i) {
        Component* c = object.Components()[i].get();
        receivers[i] = {c, LifeWatch(*c)};
    }
    std::weak_ptr<Lifetime> otherLife = other.LifeToken();
    for (size_t i = 0; i < count; ++i) {
        auto& [component, watch] = receivers[i];
        auto l = otherLife.lock();
        if (!l || !l->alive) return;
        if (!watch.Alive() || !object.ActiveInHierarchy()) continue;
        if (enter)
            component->OnTriggerEnter(other);
        else
            component->OnTriggerExit(other);
    }
}

}  // namespace

void PhysicsSystem::Notify(const Contact& contact, bool enter) {
    // Checked before each side: the first side's handler may tear the second down.
    if (contact.BothExist()) Tell(contact.a->Object(), *contact.b, enter);
    if (contact.BothExist()) Tell(contact.b->Object(), *contact.a, enter);
}

void PhysicsSystem::Advance(Scene& scene) {
    // A collider freed without being disabled first cannot be told about: drop it quietly.
    contacts_.erase(
        std::remove_if(contacts_.begin(), contacts_.end(), [](const Contact& c) { return c.EitherFreed(); }),
        contacts_.end());

    std::vector<Contact>& now = now_;
    scene.FindObjectsOfType(colliders_);
    // What the pair test reads, side by side: it runs for every pair of colliders.
    shapes_.clear();
    for (Collider* c : colliders_) shapes_.push_back({c->WorldBounds(), &c->Object(), c->isTrigger});
    now.clear();
    const size_t count = shapes_.size();
    for (size_t i = 0; i < count; ++i) {
        const Shape& a = shapes_[i];
        for (size_t j = i + 1; j < count; ++j) {
            const Shape& b = shapes_[j];
            if (!a.trigger && !b.trigger) continue;
            if (a.object == b.object) continue;  // an object does not touch itself
            if (a.bounds.Overlaps(b.bounds))
                now.push_back(
                    {colliders_[i], colliders_[j], colliders_[i]->LifeToken(), colliders_[j]->LifeToken()});
        }
    }

    // Exits first, in the order the contacts began; then enters. Handlers may change anything, so
    // the bookkeeping is settled before each call and liveness is checked again at every call.
    std::vector<Contact>& ended = ended_;
    ended.clear();
    for (auto it = contacts_.begin(); it != contacts_.end();) {
        const bool still =
            std::any_of(now.begin(), now.end(), [&](const Contact& n) { return n.Same(it->a, it->b); });
        if (still) {
            ++it;
            continue;
        }
        ended.push_back(*it);
        it = contacts_.erase(it);
    }
    for (auto& c : ended) Notify(c, false);
    ended.clear();  // drops the lifetimes it held

    for (auto& n : now) {
        if (!n.BothExist() || !Participates(*n.a) || !Participates(*n.b)) continue;
        if (InContact(*n.a, *n.b)) continue;
        contacts_.push_back(n);
        Notify(n, true);
    }
    now.clear();
}

void PhysicsSystem::EndContactsOf(const Collider& collider) {
    std::vector<Contact> ended;
    for (auto it = contacts_.begin(); it != contacts_.end();) {
        if (it->Involves(&collider)) {
            ended.push_back(*it);
            it = contacts_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& c : ended) Notify(c, false);
}

bool PhysicsSystem::InContact(const Collider& a, const Collider& b) const {
    return std::any_of(contacts_.begin(), contacts_.end(), [&](const Contact& c) { return c.Same(&a, &b); });
}

}  // namespace engine
