// Base of the scene singletons: `instance()` answers the one woken component of type T in the running
// scene. There is no made-up stand-in: asking when there is none (it was never made, or its Awake has
// not run yet) is a programming error and throws.
#pragma once

#include <stdexcept>
#include <string>
#include <typeinfo>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"

namespace game {

// T's class name without its namespace ("GameManager").
std::string ShortTypeName(const std::type_info& type);

// `instance()` was asked for a singleton the scene does not have.
class MissingSingleton : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

[[noreturn]] void ThrowMissingSingleton(const std::type_info& type);

namespace detail {
// The first enabled and woken component of type T on an active object, depth-first over the scene's
// roots. Woken counts from the start of its Awake, so a singleton finds itself there.
template <class T>
T* FindWokenComponent(engine::SceneObject& object) {
    if (!object.ActiveSelf() || !object.IsAlive()) return nullptr;
    for (auto* t : object.GetComponents<T>())
        if (t->Enabled() && t->IsAlive() && t->Awoken()) return t;
    for (auto& child : object.Children())
        if (auto* t = FindWokenComponent<T>(*child)) return t;
    return nullptr;
}
}  // namespace detail

template <class T>
class SingletonBehaviour : public engine::Behaviour<T> {
public:
    // The cached reference reads as none once its component is destroyed (a scene reload destroys
    // them all), and the next call looks the scene up again.
    static T* instance() {
        if (T* found = Find()) return found;
        ThrowMissingSingleton(typeid(T));
    }
    // The same, or nullptr when the scene has none: for callers to whom the singleton is optional.
    static T* Find() {
        if (T* cached = _instance.Get()) return cached;
        engine::Scene* scene = engine::Scene::CurrentOrNull();
        if (!scene) return nullptr;
        T* found = nullptr;
        for (auto& root : scene->Roots())
            if ((found = detail::FindWokenComponent<T>(*root))) break;
        _instance = found;
        return found;
    }

protected:
    static inline engine::Ref<T> _instance;
};

}  // namespace game
