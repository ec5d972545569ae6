// The scene host: owns the object tree, runs the frame, the routines and delayed calls, destroys at the
// end of the frame, and rebuilds everything on reload.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/component.h"
#include "engine/core/scene_object.h"

namespace engine {

struct TimerHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

// A per-scene service advanced once a frame after routines and delayed calls (tweens, animators, ...).
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    virtual void Advance(Scene& scene) = 0;
    // Everything of the scene is gone (reload or teardown): drop what belonged to it.
    virtual void OnSceneCleared() {}
};

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The scene the host is running (the last one constructed and still alive).
    static Scene& Current();
    static Scene* CurrentOrNull();

    Clock clock;

    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
    // Clones a template tree under parent (nullptr = scene root).
    SceneObject& Spawn(const SceneObject& prototype, SceneObject* parent = nullptr);
    SceneObject& Spawn(const SceneObject& prototype, SceneObject* parent, Vec3 worldPosition);

    const std::vector<std::unique_ptr<SceneObject>>& Roots() const { return roots_; }
    // Active object with exactly this name (depth-first over the roots), or nullptr.
    SceneObject* Find(std::string_view name) const;
    // First live, active and enabled component of this type, in creation order.
    template <class T>
    T* FindObjectOfType() const {
        for (auto& e : components_)
            if (e.watch.Alive())
                if (auto* t = dynamic_cast<T*>(e.component); t && e.component->IsActiveAndEnabled()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> out;
        for (auto& e : components_)
            if (e.watch.Alive())
                if (auto* t = dynamic_cast<T*>(e.component); t && e.component->IsActiveAndEnabled()) out.push_back(t);
        return out;
    }

    // One frame: starts, updates, routines and delayed calls, systems, end-of-frame destroys (and reload).
    void Frame(double realSeconds);

    // The scene is built by this function at start and again on every reload.
    void SetBuilder(std::function<void(Scene&)> builder) { builder_ = std::move(builder); }
    void Build();
    // Destroys every object at the end of this frame and builds the scene again.
    void Reload() { reloadRequested_ = true; }
    bool ReloadPending() const { return reloadRequested_; }
    // Destroys everything now (teardown, tests).
    void Clear();

    void ApplicationPause(bool paused);
    void ApplicationQuit();

    // Delayed call owned by a scene thing; it never fires once the owner is destroyed.
    TimerHandle Invoke(const Lived& owner, double delaySeconds, std::function<void()> call, bool realTime = false);
    void CancelInvoke(TimerHandle handle);
    size_t PendingInvokeCount() const;

    size_t RunningRoutineCount() const;

    template <class T>
    T& System() {
        for (auto& s : systems_)
            if (s.type == std::type_index(typeid(T))) return static_cast<T&>(*s.system);
        systems_.push_back({std::type_index(typeid(T)), std::make_unique<T>()});
        return static_cast<T&>(*systems_.back().system);
    }

private:
    friend class SceneObject;
    friend class Component;
    friend struct RoutineTask;
    friend struct WaitAwaiter;
    struct ComponentEntry {
        Component* component;
        LifeWatch watch;
    };
    struct Timer {
        std::uint64_t id;
        LifeWatch owner;
        double due;
        bool realTime;
        std::int64_t frame;
        std::function<void()> call;
    };
    struct PendingDestroy {
        LifeWatch watch;
        SceneObject* object;
        Component* component;
        double due;  // game time
    };
    struct SystemEntry {
        std::type_index type;
        std::unique_ptr<SceneSystem> system;
    };

    SceneObject& SpawnAt(const SceneObject& prototype, SceneObject* parent, const Vec3* worldPosition);

    // Lifecycle plumbing used by SceneObject and Component.
    void Register(Component& c);
    void Activate(Component& c);    // Awake if needed, OnEnable, queue Start
    void Deactivate(Component& c);  // OnDisable, stop routines
    void RequestDestroy(SceneObject& o, double delay);
    void RequestDestroy(Component& c);
    void DestroyNow(SceneObject& o);
    void DestroyComponentNow(Component& c);
    void TearDown(SceneObject& o);

    RoutineHandle StartRoutine(Component& owner, Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopRoutinesOf(const Component& owner);
    bool IsRunning(RoutineHandle handle) const;

    void RunStarts();
    void RunUpdates();
    void RunRoutines();
    void RunTimers();
    void EndOfFrame();
    void CompactRegistries();

    std::vector<std::unique_ptr<SceneObject>> roots_;
    std::vector<ComponentEntry> components_;  // creation order
    std::vector<ComponentEntry> pendingStart_;
    std::vector<PendingDestroy> pendingDestroy_;
    std::vector<std::unique_ptr<RoutineTask>> tasks_;
    std::vector<Timer> timers_;
    std::vector<SystemEntry> systems_;
    std::function<void(Scene&)> builder_;
    std::uint64_t nextId_ = 1;
    bool reloadRequested_ = false;
    int runningTasks_ = 0;
    Scene* previous_ = nullptr;
};

// Template library: prototype trees kept out of the scene, registered by name.
class TemplateLibrary {
public:
    static TemplateLibrary& Instance();
    // Creates (or replaces) an empty prototype root.
    SceneObject& Create(const std::string& name);
    SceneObject* Find(std::string_view name) const;
    void Clear();

private:
    std::vector<std::unique_ptr<SceneObject>> templates_;
};

}  // namespace engine
