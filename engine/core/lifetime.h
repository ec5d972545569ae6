// Liveness shared between a scene thing and the weak references that point at it.
#pragma once

#include <memory>

namespace engine {

struct Lifetime {
    bool alive = true;   // false once the thing has been destroyed for good (end of frame)
    bool dying = false;  // a destroy is due this frame: timers, routines and tweens stop using it
};

// Base of everything a Ref can point at (scene objects and components).
class Lived {
public:
    Lived() : life_(std::make_shared<Lifetime>()) {}
    Lived(const Lived&) : life_(std::make_shared<Lifetime>()) {}
    Lived& operator=(const Lived&) { return *this; }
    virtual ~Lived() { life_->alive = false; }

    const std::shared_ptr<Lifetime>& LifeToken() const { return life_; }
    bool IsAlive() const { return life_->alive && !life_->dying; }

private:
    std::shared_ptr<Lifetime> life_;
};

// A weak view of a Lifetime without the pointer it guards (owners of tweens and delayed calls).
class LifeWatch {
public:
    LifeWatch() = default;
    explicit LifeWatch(const Lived& owner) : life_(owner.LifeToken()) {}
    bool Alive() const {
        auto l = life_.lock();
        return l && l->alive && !l->dying;
    }
    bool Empty() const { return !life_.lock(); }
    bool SameAs(const Lived& other) const { return life_.lock() == other.LifeToken(); }

private:
    std::weak_ptr<Lifetime> life_;
};

}  // namespace engine
