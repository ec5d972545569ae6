/*
 * Implements the scene tree: transforms that derive world values by climbing to the root,
 * activation that spreads down the tree, and the moving of objects between owning lists. Each
 * object is owned by one list, its parent's children or the scene's roots, while parent_ is a
 * plain back pointer that Transform::Parent also follows. SetActive and SetParent compare
 * effective activity before and after their change, and call PropagateActivation only when it
 * differs. An object without a scene is a template: it never counts as active and its components
 * are not registered.
 */
#include "engine/core/scene_object.h"

#include <algorithm>
#include <cmath>

#include "engine/core/component.h"
#include "engine/core/scene.h"
#include "engine/core/small_buffer.h"

namespace engine {
namespace {
// Rotates x and y counterclockwise and leaves z alone: (1, 0, 0) by 90 degrees gives about (0, 1,
// 0). The early return for zero keeps unrotated values exact and saves the trigonometry.
Vec3 Rotate(Vec3 v, float degrees) {
    if (degrees == 0) return v;
    const float r = degrees * kPi / 180.f;
    const float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}
// An axis with zero scale yields 0 instead of infinity or NaN, so (6, 5, 1) divided by (2, 0, 1)
// is (3, 0, 1). What was flattened on that axis can't be recovered.
Vec3 Divide(Vec3 v, Vec3 s) {
    return {s.x != 0 ? v.x / s.x : 0, s.y != 0 ? v.y / s.y : 0, s.z != 0 ? v.z / s.z : 0};
}
}  // namespace

Transform* Transform::Parent() const {
    auto* p = owner_->Parent();
    return p ? &p->GetTransform() : nullptr;
}

// The same sums in the same order as the parent-by-parent definitions below, so each field is bit for
// bit what Position, RotationZ and LossyScale answer.
Transform::World Transform::InWorld() const {
    const Transform* p = Parent();
    if (!p) return {localPosition, localRotationZ, localScale};
    const World parent = p->InWorld();
    // Scale comes first, then rotation, then translation. With the parent at (10, 0, 0), turned 90
    // degrees and scaled by 2, a local (1, 0, 0) becomes (2, 0, 0), then (0, 2, 0), and ends at
    // (10, 2, 0).
    return {parent.position + Rotate(localPosition.Scaled(parent.scale), parent.rotationZ),
            parent.rotationZ + localRotationZ, parent.scale.Scaled(localScale)};
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    const World world = InWorld();
    return world.position + Rotate(local.Scaled(world.scale), world.rotationZ);
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    const World self = InWorld();
    // Undoes TransformPoint step by step in reverse order: translation, rotation, then scale.
    // Changing the order breaks the round trip once rotation meets uneven scale.
    return Divide(Rotate(world - self.position, -self.rotationZ), self.scale);
}

Vec3 Transform::Position() const {
    const Transform* p = Parent();
    return p ? p->TransformPoint(localPosition) : localPosition;
}

void Transform::SetPosition(Vec3 world) {
    const Transform* p = Parent();
    localPosition = p ? p->InverseTransformPoint(world) : world;
}

float Transform::RotationZ() const {
    const Transform* p = Parent();
    return p ? p->RotationZ() + localRotationZ : localRotationZ;
}

Vec3 Transform::LossyScale() const {
    const Transform* p = Parent();
    return p ? p->LossyScale().Scaled(localScale) : localScale;
}

SceneObject::SceneObject(Scene* scene, std::string objectName)
    : name(std::move(objectName)), scene_(scene), transform_(*this) {}

// Defined here because the member vector owns Component objects, which the header only forward
// declares; deleting them needs the complete type.
SceneObject::~SceneObject() = default;

bool SceneObject::ComponentGone(const Component& c) {
    return !c.LifeToken()->alive;
}

bool SceneObject::ActiveInHierarchy() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (!o->activeSelf_) return false;
    return !IsTemplate();
}

void SceneObject::SetActive(bool active) {
    if (active == activeSelf_) return;
    // Effective activity also depends on the ancestors. Switching on a child below an inactive
    // parent gives false before and after, so only the flag changes and no component is told.
    const bool wasActive = ActiveInHierarchy();
    activeSelf_ = active;
    const bool nowActive = ActiveInHierarchy();
    if (wasActive != nowActive) PropagateActivation(nowActive);
}

void SceneObject::PropagateActivation(bool nowActive) {
    if (IsTemplate()) return;
    // Copies: a handler may add components or children while we walk. Most objects have a few of
    // each, so the copies sit on the stack (a spawned piece wakes eight objects at once).
    constexpr size_t kOnStack = 8;
    SmallBuffer<Component*, kOnStack> comps(components_.size());
    for (size_t i = 0; i < comps.size(); ++i) comps[i] = components_[i].get();
    for (Component* c : comps) {
        // An earlier handler in this walk may have ended this component or requested its
        // destruction, so both are checked just before the call.
        if (!c->LifeToken()->alive || c->destroyRequested_) continue;
        if (nowActive)
            scene_->Activate(*c);
        else
            scene_->Deactivate(*c);
    }
    SmallBuffer<Ref<SceneObject>, kOnStack> kids(children_.size());
    size_t kidCount = 0;
    // Children that are switched off themselves were inactive before and stay so, which lets the
    // walk skip their whole subtree. The buffer has room for all children, but only the first
    // kidCount slots are filled.
    for (auto& ch : children_)
        if (ch->activeSelf_) kids[kidCount++] = Ref<SceneObject>(ch.get());
    // Handlers may destroy a sibling, so each reference is resolved again right before use and a
    // null one is skipped.
    for (size_t i = 0; i < kidCount; ++i)
        if (auto* ch = kids[i].Get()) ch->PropagateActivation(nowActive);
}

SceneObject* SceneObject::FindChild(std::string_view childName) const {
    for (auto& c : children_)
        if (c->name == childName) return c.get();
    return nullptr;
}

SceneObject* SceneObject::FindInDescendants(std::string_view objectName) {
    if (name == objectName) return this;
    for (auto& c : children_)
        if (auto* f = c->FindInDescendants(objectName)) return f;
    return nullptr;
}

SceneObject& SceneObject::CreateChild(std::string childName) {
    auto child = std::make_unique<SceneObject>(scene_, std::move(childName));
    child->parent_ = this;
    children_.push_back(std::move(child));
    return *children_.back();
}

// Hands ownership to the caller, who must store the result or the object dies with it. Moving the
// pointer out before erasing the slot keeps the erase from deleting this object. Null means
// nothing was detached.
std::unique_ptr<SceneObject> SceneObject::DetachFromParent() {
    if (!parent_ && !scene_) return nullptr;  // a template root belongs to the library
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == this; });
    if (it == list.end()) return nullptr;
    auto self = std::move(*it);
    list.erase(it);
    parent_ = nullptr;
    return self;
}

void SceneObject::SetParent(SceneObject* newParent, bool keepWorldPosition) {
    if (newParent == parent_ || newParent == this) return;
    for (auto* p = newParent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    // World values and activity must be read while the old parent is still linked, since all of
    // them climb through parent_.
    const Vec3 world = transform_.Position();
    const Vec3 worldScale = transform_.LossyScale();
    const float worldRot = transform_.RotationZ();
    const bool wasActive = ActiveInHierarchy();
    auto self = DetachFromParent();
    if (!self) return;
    parent_ = newParent;
    if (newParent)
        newParent->children_.push_back(std::move(self));
    else if (scene_)
        scene_->roots_.push_back(std::move(self));
    if (keepWorldPosition) {
        transform_.SetPosition(world);
        Transform* p = transform_.Parent();
        // Solves for the local values that reproduce the saved world ones: world scale 4 under a
        // parent of scale 2 gives 2, and world rotation 90 under a parent at 30 gives 60.
        transform_.localScale = p ? Divide(worldScale, p->LossyScale()) : worldScale;
        transform_.localRotationZ = p ? worldRot - p->RotationZ() : worldRot;
    }
    const bool nowActive = ActiveInHierarchy();
    if (wasActive != nowActive) PropagateActivation(nowActive);
}

int SceneObject::SiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : scene_->roots_;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return -1;
}

// The component gets its owner and its place in the list before the scene hears of it, so code run
// by Register or Activate can already find it through this object.
void SceneObject::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.object_ = this;
    components_.push_back(std::move(component));
    if (IsTemplate()) return;
    scene_->Register(c);
    if (ActiveInHierarchy()) scene_->Activate(c);
}

void SceneObject::Destroy(float delaySeconds) {
    if (IsTemplate()) return;
    scene_->RequestDestroy(*this, delaySeconds);
}

}  // namespace engine
