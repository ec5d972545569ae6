// Components: behaviour hung on a scene object. The scene calls, in this order: Awake (when the object
// is first active), OnEnable, Start (before the first Update), Update every frame, OnDisable, OnDestroy;
// and OnApplicationPause / OnApplicationQuit when the application does so.
#pragma once

#include <array>
#include <concepts>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/lifetime.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/scene_object.h"
#include "engine/events/event_bus.h"

namespace engine {

class Collider;
class Scene;
struct TimerHandle;

// Maps references inside a template tree onto the matching things of its clone. A spawn adds every
// pair first and looks up afterwards, so the pairs sit in one flat list, sorted once at the first
// look-up (a hash map cost a spawn of a piece an allocation per thing in it).
class RefRemap {
public:
    // A thing added twice maps to what it was added with last.
    void Add(const Lived* from, Lived* to) {
        pairs_.push_back({from, to, pairs_.size()});
        sorted_ = false;
    }

    template <class T>
    void operator()(Ref<T>& ref) const {
        T* raw = ref.RawForRemap();
        if (!raw) return;
        if (Lived* to = Find(static_cast<const Lived*>(raw))) ref = Ref<T>(dynamic_cast<T*>(to));
    }
    template <class T>
    void operator()(std::vector<Ref<T>>& refs) const {
        for (auto& r : refs) (*this)(r);
    }

private:
    struct Pair {
        const Lived* from;
        Lived* to;
        size_t order;  // when it was added
    };
    Lived* Find(const Lived* from) const;

    mutable std::vector<Pair> pairs_;
    mutable bool sorted_ = true;
};

class Component : public Lived {
public:
    Component() = default;
    // A copy keeps the subscription set (it names handlers, not this component) but is not yet
    // subscribed.
    Component(const Component& other)
        : Lived(other), enabled_(other.enabled_), subscriptions_(other.subscriptions_) {}
    Component& operator=(const Component&) = delete;
    ~Component() override;

    SceneObject& Object() const { return *object_; }
    Transform& GetTransform() const { return object_->GetTransform(); }
    Scene* GetScene() const { return object_ ? object_->GetScene() : nullptr; }

    bool Enabled() const { return enabled_; }
    // Its Awake has begun (it stays so until it is destroyed).
    bool Awoken() const { return awoken_; }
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
    // Whether Update may do something: the scene calls Update only on components that answer true.
    virtual bool HasUpdate() const { return true; }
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

protected:
    // Adds a handler to this component's subscription set: the set is subscribed on the bus
    // just before OnEnable and unsubscribed just before OnDisable, in the order it was built.
    // Call it once (Awake or the constructor); a handler already in the set stays once, and one
    // added while enabled is subscribed at once.
    template <class... A, class C, class R, class... P>
    requires std::derived_from<C, Component> && kHandlerFits<Event<A...>, P...>
    void Listen(const Event<A...>& event, R (C::*handler)(P...)) {
        using Method = R (C::*)(P...);
        Subscription subscription{std::string(event.name), &typeid(C), {}, nullptr, nullptr};
        static_assert(sizeof(Method) <= sizeof(subscription.method));
        std::memcpy(subscription.method.data(), &handler, sizeof(Method));
        subscription.apply = [](Component& self, Subscription& s, bool subscribe) {
            Method m;
            std::memcpy(&m, s.method.data(), sizeof(Method));
            if (subscribe) {
                C* subscriber = static_cast<C*>(&self);
                s.subscriber = subscriber;
                Bus().Subscribe(s.name, subscriber, m);
            } else {
                // The pointer kept from subscribing: the destructor gets here when `self` is
                // no longer a C.
                Bus().Unsubscribe(s.name, static_cast<C*>(s.subscriber), m);
            }
        };
        AddSubscription(std::move(subscription));
    }

private:
    friend class SceneObject;
    friend class Scene;

    struct Subscription {
        std::string name;
        const std::type_info* handlerClass;
        std::array<unsigned char, 3 * sizeof(void*)> method;
        void (*apply)(Component& self, Subscription& subscription, bool subscribe);
        void* subscriber;  // `self` as the handler's class, while subscribed
    };
    void AddSubscription(Subscription subscription);
    // The scene's enable and disable path.
    void SubscribeAll();
    void UnsubscribeAll();

    SceneObject* object_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool destroyRequested_ = false;
    bool subscribed_ = false;  // the subscription set is on the bus
    std::vector<Subscription> subscriptions_;
};

// Base for concrete components: supplies Clone by copy.
template <class Derived, class Base = Component>
class Behaviour : public Base {
public:
    using Base::Base;
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
    // Most components never override Update; the scene's frame then skips them. A class derived
    // from Derived could override it unseen here, so any other dynamic type counts as updating.
    bool HasUpdate() const override {
        return !std::is_same_v<decltype(&Derived::Update), void (Component::*)()> ||
               typeid(*this) != typeid(Derived);
    }
};

}  // namespace engine
