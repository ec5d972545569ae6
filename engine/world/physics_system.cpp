#include "engine/world/physics_system.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/small_buffer.h"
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
    SmallBuffer<std::pair<Component*, LifeWatch>, 8> receivers(object.Components().size());
    for (size_t i = 0; i < receivers.size(); ++i) {
        Component* c = object.Components()[i].get();
        receivers[i] = {c, LifeWatch(*c)};
    }
    std::weak_ptr<Lifetime> otherLife = other.LifeToken();
    for (auto& [component, watch] : receivers) {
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
    const size_t standing = contacts_.size();
    contacts_.erase(
        std::remove_if(contacts_.begin(), contacts_.end(), [](const Contact& c) { return c.EitherFreed(); }),
        contacts_.end());
    const bool noneFreed = contacts_.size() == standing;

    scene.FindObjectsOfType(colliders_);
    // What the pair test reads, side by side: it runs for every pair of colliders.
    shapes_.clear();
    for (Collider* c : colliders_) shapes_.push_back({c->WorldBounds(), &c->Object(), c->isTrigger});
    // The overlaps depend on the colliders and their shapes alone: a frame where nothing moved has
    // those of the frame before.
    if (colliders_ != testedColliders_ || shapes_ != testedShapes_) {
        overlaps_.clear();
        nowKeys_.clear();
        FindOverlaps();
        for (const auto& [i, j] : overlaps_) nowKeys_.push_back(KeyOf(colliders_[i], colliders_[j]));
        // A board at rest keeps dozens of contacts: pairs are looked up in sorted lists, not compared
        // with every contact.
        std::sort(nowKeys_.begin(), nowKeys_.end());
        testedColliders_ = colliders_;
        testedShapes_ = shapes_;
    }

    // The same pairs overlap as when the contacts were last exactly the overlapping pairs, and no
    // contact ended since: nothing begins or ends.
    if (steady_ && noneFreed && !contactsChanged_ && nowKeys_ == steadyKeys_) return;
    // The lifetimes are taken before any handler runs, so a collider a handler tears down is never
    // read.
    lives_.clear();
    for (Collider* c : colliders_) lives_.push_back(c->LifeToken());

    // Exits first, in the order the contacts began; then enters. Handlers may change anything, so
    // the bookkeeping is settled before each call and liveness is checked again at every call.
    std::vector<Contact>& ended = ended_;
    ended.clear();
    for (auto it = contacts_.begin(); it != contacts_.end();) {
        if (std::binary_search(nowKeys_.begin(), nowKeys_.end(), KeyOf(it->a, it->b))) {
            ++it;
            continue;
        }
        ended.push_back(*it);
        it = contacts_.erase(it);
    }
    for (auto& c : ended) Notify(c, false);
    ended.clear();  // drops the lifetimes it held

    // Each pair overlaps once here, so a contact this loop adds never answers a later pair: the
    // contacts there were before it, less those a handler ends meanwhile, are the ones to look in.
    auto sortContacts = [this] {
        contactKeys_.clear();
        for (const Contact& c : contacts_) contactKeys_.push_back(KeyOf(c.a, c.b));
        std::sort(contactKeys_.begin(), contactKeys_.end());
        contactsChanged_ = false;
    };
    sortContacts();
    for (const auto& [i, j] : overlaps_) {
        if (contactsChanged_) sortContacts();
        // Only the pointers are compared: a pair still in contact is left as it is.
        if (std::binary_search(contactKeys_.begin(), contactKeys_.end(), KeyOf(colliders_[i], colliders_[j])))
            continue;
        if (!Contact::Exists(lives_[i]) || !Contact::Exists(lives_[j])) continue;
        if (!Participates(*colliders_[i]) || !Participates(*colliders_[j])) continue;
        const Contact n{colliders_[i], colliders_[j], lives_[i], lives_[j]};
        contacts_.push_back(n);
        Notify(n, true);
    }
    lives_.clear();
    // Every contact is one of this frame's overlaps: as many of them means every overlap is one.
    steady_ = contacts_.size() == overlaps_.size();
    if (steady_) steadyKeys_ = nowKeys_;
}

// Every pair of shapes that overlap where at least one is a trigger, in the order of a walk over all
// pairs (i < j, by i, then j). The shapes are swept along x in order of their left edges, so a shape
// is tested only against those that begin before it ends; the order from the frame before is kept and
// sorted again, which costs little while things move a bit a frame.
void PhysicsSystem::FindOverlaps() {
    const size_t count = shapes_.size();
    auto candidate = [this](size_t i, size_t j) {
        const Shape& a = shapes_[i];
        const Shape& b = shapes_[j];
        if (!a.trigger && !b.trigger) return;
        if (a.object == b.object) return;  // an object does not touch itself
        if (a.bounds.Overlaps(b.bounds)) overlaps_.push_back({std::min(i, j), std::max(i, j)});
    };
    const bool sweepable = std::all_of(shapes_.begin(), shapes_.end(), [](const Shape& s) {
        return !std::isnan(s.bounds.min.x) && !std::isnan(s.bounds.max.x);
    });
    if (!sweepable) {  // edges that do not order: every pair, as they come
        for (size_t i = 0; i < count; ++i)
            for (size_t j = i + 1; j < count; ++j) candidate(i, j);
        return;
    }
    if (sweep_.size() != count) {
        sweep_.resize(count);
        for (size_t k = 0; k < count; ++k) sweep_[k] = k;
    }
    auto left = [this](size_t k) { return shapes_[k].bounds.min.x; };
    for (size_t k = 1; k < count; ++k) {  // insertion sort: nearly sorted already
        const size_t moving = sweep_[k];
        size_t at = k;
        for (; at > 0 && left(sweep_[at - 1]) > left(moving); --at) sweep_[at] = sweep_[at - 1];
        sweep_[at] = moving;
    }
    for (size_t a = 0; a < count; ++a) {
        const size_t i = sweep_[a];
        const float right = shapes_[i].bounds.max.x;
        for (size_t b = a + 1; b < count && left(sweep_[b]) <= right; ++b) candidate(i, sweep_[b]);
    }
    std::sort(overlaps_.begin(), overlaps_.end(),
              [](const Overlap& x, const Overlap& y) { return x.a < y.a || (x.a == y.a && x.b < y.b); });
}

PhysicsSystem::PairKey PhysicsSystem::KeyOf(const Collider* a, const Collider* b) {
    return std::less<const Collider*>()(a, b) ? PairKey{a, b} : PairKey{b, a};
}

void PhysicsSystem::EndContactsOf(const Collider& collider) {
    contactsChanged_ = true;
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
