// Weak reference to a scene object or component: reads as none once its target has been destroyed.
#pragma once

#include <cassert>
#include <memory>

#include "engine/core/lifetime.h"

namespace engine {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target) {
        if (target) life_ = static_cast<const Lived*>(target)->LifeToken();
    }
    Ref(T& target) : Ref(&target) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    // The target, or nullptr once it has been destroyed (from the frame after its destroy on).
    T* Get() const {
        auto l = life_.lock();
        return (l && l->alive) ? ptr_ : nullptr;
    }
    T* operator->() const { return Get(); }
    T& operator*() const {
        T* target = Get();
        assert(target && "engine::Ref: dereferencing a reference that reads as none");
        return *target;
    }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsNone() const { return Get() == nullptr; }
    void Reset() { *this = Ref(); }

    // Identity comparison; two references to destroyed things compare equal (both none).
    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }

    // The raw pointer kept regardless of liveness, for remapping template clones only.
    T* RawForRemap() const { return ptr_; }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<Lifetime> life_;
};

}  // namespace engine
