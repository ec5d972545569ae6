// Components: behaviour hung on a scene object. The scene calls, in this order: Awake (when the object
// is first active), OnEnable, Start (before the first Update), Update every frame, OnDisable, OnDestroy;
// and OnApplicationPause / OnApplicationQuit when the application does so.
#pragma once

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/lifetime.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/scene_object.h"

namespace engine {

class Collider;
class Scene;
struct TimerHandle;

// Maps references inside a template tree onto the matching things of its clone.
class RefRemap {
public:
    void Add(const Lived* from, Lived* to) { map_[from] = to; }

    template <class T>
    void operator()(Ref<T>& ref) const {
        T* raw = ref.RawForRemap();
        if (!raw) return;
        auto it = map_.find(static_cast<const Lived*>(raw));
        if (it != map_.end()) ref = Ref<T>(dynamic_cast<T*>(it->second));
    }
    template <class T>
    void operator()(std::vector<Ref<T>>& refs) const {
        for (auto& r : refs) (*this)(r);
    }

private:
    std::unordered_map<const Lived*, Lived*> map_;
};

class Component : public Lived {
public:
    Component() = default;
    Component(const Component& other) : Lived(other), enabled_(other.enabled_) {}
    Component& operator=(const Component&) = delete;
    ~Component() override;

    SceneObject& Object() const { return *object_; }
    Transform& GetTransform() const { return object_->GetTransform(); }
    Scene* GetScene() const { return object_ ? object_->GetScene() : nullptr; }

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;

    // Lifecycle hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}
    // Trigger contacts, sent by the world's physics to components on both objects.
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}

    // Templates: a component copies itself and then points its Ref fields into the clone.
    virtual std::unique_ptr<Component> Clone() const = 0;
    virtual void RemapRefs(const RefRemap& /*remap*/) {}

    // Routines end when this component is disabled or destroyed.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();
    bool IsRunning(RoutineHandle handle) const;

    // Delayed calls owned by this component's object (game time, or real time).
    TimerHandle Invoke(double delaySeconds, std::function<void()> call);
    TimerHandle InvokeRealtime(double delaySeconds, std::function<void()> call);

    // Destroys this component alone, at the end of the frame.
    void Destroy();

private:
    friend class SceneObject;
    friend class Scene;
    SceneObject* object_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool destroyRequested_ = false;
};

// Base for concrete components: supplies Clone by copy.
template <class Derived, class Base = Component>
class Behaviour : public Base {
public:
    using Base::Base;
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

}  // namespace engine
