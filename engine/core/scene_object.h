// Scene objects: a named node of the scene tree with an active flag, a collision layer, a transform
// and the components that give it behaviour.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/component_cast.h"
#include "engine/core/lifetime.h"
#include "engine/math/vec.h"

namespace engine {

class Component;
class Scene;
class SceneObject;

// Local position, rotation about the view axis (degrees) and scale; world values through the parents.
class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(&owner) {}

    Vec3 localPosition{};
    float localRotationZ = 0;
    Vec3 localScale = Vec3::One();

    SceneObject& Object() const { return *owner_; }
    Transform* Parent() const;

    Vec3 Position() const;         // world position
    void SetPosition(Vec3 world);  // keeps the parent, moves to this world position
    float RotationZ() const;       // world rotation about the view axis
    Vec3 LossyScale() const;       // world scale (product of the parents' scales)
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;

    // Position, rotation and scale in the world at once, in one walk up the parents (each of the
    // three alone walks them too, and a position walks them at every level).
    struct World {
        Vec3 position;
        float rotationZ;
        Vec3 scale;
    };
    World InWorld() const;

private:
    friend class SceneObject;
    SceneObject* owner_;
};

class SceneObject : public Lived {
public:
    SceneObject(Scene* scene, std::string name);
    ~SceneObject() override;
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    std::string name;
    int layer = 0;

    Transform& GetTransform() { return transform_; }
    const Transform& GetTransform() const { return transform_; }

    Scene* GetScene() const { return scene_; }
    bool IsTemplate() const { return scene_ == nullptr; }

    // Activation: components hear enable/disable as the object's activity in the tree changes.
    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);

    // Tree.
    SceneObject* Parent() const { return parent_; }
    const std::vector<std::unique_ptr<SceneObject>>& Children() const { return children_; }
    size_t ChildCount() const { return children_.size(); }
    SceneObject* Child(size_t index) const {
        return index < children_.size() ? children_[index].get() : nullptr;
    }
    SceneObject* FindChild(std::string_view childName) const;     // direct child by exact name
    SceneObject* FindInDescendants(std::string_view objectName);  // depth-first, self included
    SceneObject& CreateChild(std::string childName);
    // Moves this object under another parent (nullptr = scene root). keepWorldPosition keeps where it
    // is in the world; otherwise its local values are kept.
    void SetParent(SceneObject* newParent, bool keepWorldPosition = true);
    int SiblingIndex() const;

    // Components.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        Attach(std::move(c));
        return ref;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = CastComponent<T>(c.get()); t && !ComponentGone(*c)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = CastComponent<T>(c.get()); t && !ComponentGone(*c)) out.push_back(t);
        return out;
    }
    // Calls visit(T&) for each live component of this type on this object, in order, without building
    // a list. visit must not add or remove components of this object.
    template <class T, class Visit>
    void ForEachComponent(Visit&& visit) const {
        for (auto& c : components_)
            if (auto* t = CastComponent<T>(c.get()); t && !ComponentGone(*c)) visit(*t);
    }
    // First in this object or its descendants (depth-first, pre-order).
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy() && !IsTemplate()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& child : children_)
            if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    // First in this object or its parents.
    template <class T>
    T* GetComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->parent_)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    // Destroy at the end of the frame (or after a delay in game time). Children go with their parent.
    void Destroy(float delaySeconds = 0);
    bool DestroyRequested() const { return destroyRequested_; }

private:
    friend class Scene;
    friend class Component;
    friend class TemplateLibrary;
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !ActiveInHierarchy() && !IsTemplate()) return;
        for (auto* t : GetComponents<T>()) out.push_back(t);
        for (auto& child : children_) child->CollectInChildren<T>(out, includeInactive);
    }
    static bool ComponentGone(const Component& c);
    void Attach(std::unique_ptr<Component> component);
    void PropagateActivation(bool nowActive);
    std::unique_ptr<SceneObject> DetachFromParent();

    Scene* scene_;
    Transform transform_;
    SceneObject* parent_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool destroyRequested_ = false;
};

}  // namespace engine
