// Base of the scene singletons: `instance()` finds the one live component of type T in the running
// scene, or makes one on a new object when the scene has none, so callers always get an answer.
#pragma once

#include <string>
#include <typeinfo>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"

namespace game {

// T's class name without its namespace ("GameManager").
std::string ShortTypeName(const std::type_info& type);

namespace detail {
// The first enabled component of type T on an active object, depth-first over the scene's roots.
// Unlike Scene::FindObjectOfType it also sees components whose creation step has not run yet, so
// singletons created together can find each other while they are being created.
template <class T>
T* FindSceneComponent(engine::SceneObject& object) {
    if (!object.ActiveSelf() || !object.IsAlive()) return nullptr;
    for (auto* t : object.GetComponents<T>())
        if (t->Enabled() && t->IsAlive()) return t;
    for (auto& child : object.Children())
        if (auto* t = FindSceneComponent<T>(*child)) return t;
    return nullptr;
}
}  // namespace detail

template <class T>
class SingletonBehaviour : public engine::Behaviour<T> {
public:
    // The cached reference reads as none once its component is destroyed (a scene reload destroys
    // them all), and the next call looks the scene up again.
    static T* instance() {
        if (T* cached = _instance.Get()) return cached;
        engine::Scene& scene = engine::Scene::Current();
        T* found = nullptr;
        for (auto& root : scene.Roots())
            if ((found = detail::FindSceneComponent<T>(*root))) break;
        if (!found) {
            auto& object = scene.CreateObject(ShortTypeName(typeid(T)) + "_EMERGENCY_SINGLETON");
            // The new component's own creation step may already have looked itself up.
            T& added = object.template AddComponent<T>();
            if (!_instance.Get())
                found = &added;
            else
                found = _instance.Get();
        }
        _instance = found;
        return found;
    }

protected:
    static inline engine::Ref<T> _instance;
};

}  // namespace game
