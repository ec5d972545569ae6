// Trigger contacts: once a frame, every pair of overlapping colliders where at least one is a trigger
// is compared with the pairs of the frame before, and both objects' components hear
// OnTriggerEnter / OnTriggerExit with the other collider.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/lifetime.h"
#include "engine/core/scene.h"
#include "engine/world/bounds.h"

namespace engine {

class Collider;

class PhysicsSystem : public SceneSystem {
public:
    void Advance(Scene& scene) override;
    void OnSceneCleared() override {
        contacts_.clear();
        contactsChanged_ = true;
        steady_ = false;
        testedColliders_.clear();
        testedShapes_.clear();
        overlaps_.clear();  // what no colliders have: the cache stays true
        nowKeys_.clear();
    }

    // Ends every contact of this collider now: the other sides hear the exit.
    void EndContactsOf(const Collider& collider);
    bool InContact(const Collider& a, const Collider& b) const;
    size_t ContactCount() const { return contacts_.size(); }

private:
    struct Contact {
        Collider* a;
        Collider* b;
        // Not LifeWatch: a collider being destroyed this frame must still be named in the other
        // side's exit, so "still in memory" is what counts here.
        std::weak_ptr<Lifetime> aLife;
        std::weak_ptr<Lifetime> bLife;
        bool Involves(const Collider* c) const { return a == c || b == c; }
        bool Same(const Collider* x, const Collider* y) const {
            return (a == x && b == y) || (a == y && b == x);
        }
        bool BothExist() const { return Exists(aLife) && Exists(bLife); }
        bool EitherFreed() const { return aLife.expired() || bLife.expired(); }
        static bool Exists(const std::weak_ptr<Lifetime>& life) {
            auto l = life.lock();
            return l && l->alive;
        }
    };

    static void Notify(const Contact& contact, bool enter);
    std::vector<Contact> contacts_;
    // A frame's working lists, kept between frames to reuse their memory.
    struct Shape {
        Bounds bounds;
        const SceneObject* object;
        bool trigger;
        bool operator==(const Shape& o) const {
            return object == o.object && trigger == o.trigger && bounds.min == o.bounds.min &&
                   bounds.max == o.bounds.max;
        }
    };
    std::vector<Collider*> colliders_;
    std::vector<Shape> shapes_;
    // The frame before's colliders and shapes: while nothing moved, its overlaps stand.
    std::vector<Collider*> testedColliders_;
    std::vector<Shape> testedShapes_;
    std::vector<std::weak_ptr<Lifetime>> lives_;  // of colliders_, taken before any handler runs
    struct Overlap {
        size_t a, b;  // indices into colliders_
    };
    std::vector<Overlap> overlaps_;
    std::vector<size_t> sweep_;  // indices into shapes_ by left edge, kept from frame to frame
    void FindOverlaps();
    std::vector<Contact> ended_;
    // A pair of colliders in either order, for looking pairs up in sorted lists.
    struct PairKey {
        const Collider* low;
        const Collider* high;
        bool operator==(const PairKey&) const = default;
        bool operator<(const PairKey& o) const {
            const std::less<const Collider*> before;
            return before(low, o.low) || (low == o.low && before(high, o.high));
        }
    };
    static PairKey KeyOf(const Collider* a, const Collider* b);
    std::vector<PairKey> nowKeys_;      // this frame's overlaps
    std::vector<PairKey> contactKeys_;  // contacts_, sorted
    bool contactsChanged_ = false;      // by EndContactsOf or a clear since contactKeys_ was made
    // The contacts at the end of the last Advance were exactly its overlaps, steadyKeys_.
    bool steady_ = false;
    std::vector<PairKey> steadyKeys_;
};

}  // namespace engine
