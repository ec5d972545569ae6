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
// The scene asks it thousands of times a frame: the Lifetime is read through a plain pointer once
// the weak one says it still exists (scene things live on one thread), not through lock().
class LifeWatch {
public:
    LifeWatch() = default;
    explicit LifeWatch(const Lived& owner) : life_(owner.LifeToken()), raw_(owner.LifeToken().get()) {}
    bool Alive() const { return !life_.expired() && raw_->alive && !raw_->dying; }
    bool Empty() const { return life_.expired(); }
    bool SameAs(const Lived& other) const { return !Empty() && raw_ == other.LifeToken().get(); }

private:
    std::weak_ptr<Lifetime> life_;
    const Lifetime* raw_ = nullptr;
};

}  // namespace engine
