// The scene host: owns the object tree, runs the frame, the routines and delayed calls, destroys at the
// end of the frame, and rebuilds everything on reload.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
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
    // Whether the next frame has work for it whatever the player does (a tween under way, particles
    // in flight): a host that lets a resting scene wait asks before it does.
    virtual bool Busy() const { return false; }
    // Real seconds until it next has work whatever the player does: 0 while busy, more while it only
    // waits (a delayed call), infinity with nothing to do (Scene::SecondsUntilDue).
    virtual double SecondsUntilDue(const Clock& /*clock*/) const {
        return Busy() ? 0 : std::numeric_limits<double>::infinity();
    }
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
        for (const ComponentEntry& e : RegistryOf<T>())
            if (e.watch.Alive() && e.component->IsActiveAndEnabled()) return As<T>(e.component);
        return nullptr;
    }
    // Every live, active and enabled component of this type, in creation order.
    template <class T>
    std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> out;
        FindObjectsOfType(out);
        return out;
    }
    // The same into a buffer the caller keeps (cleared first), so a look-up made every frame does not
    // allocate once the buffer has grown.
    template <class T>
    void FindObjectsOfType(std::vector<T*>& out) const {
        out.clear();
        for (const ComponentEntry& e : RegistryOf<T>())
            if (e.watch.Alive() && e.component->IsActiveAndEnabled()) out.push_back(As<T>(e.component));
    }

    // Calls visit(T&) for every live, active and enabled component of this type, in creation order,
    // without building a list. Each is checked as its turn comes; components created meanwhile are
    // not visited. visit must not destroy things at once (Scene::Clear).
    template <class T, class Visit>
    void ForEachObjectOfType(Visit&& visit) const {
        const std::vector<ComponentEntry>& entries = RegistryOf<T>();
        const size_t count = entries.size();
        for (size_t i = 0; i < count && i < entries.size(); ++i) {
            const ComponentEntry& e = entries[i];
            if (e.watch.Alive() && e.component->IsActiveAndEnabled()) visit(*As<T>(e.component));
        }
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
    TimerHandle Invoke(const Lived& owner, double delaySeconds, std::function<void()> call,
                       bool realTime = false);
    void CancelInvoke(TimerHandle handle);
    size_t PendingInvokeCount() const;

    size_t RunningRoutineCount() const;

    // Real seconds until the next thing the scene has scheduled falls due (a delayed call, a routine
    // waiting for a time, a delayed destroy, a wait said by WaitingFor in the last frame): 0 when the
    // very next frame has work of its own (a start, a routine waiting a frame or a condition, a busy
    // system, a reload), infinity when nothing is scheduled at all. Components' every-frame calls are
    // not counted otherwise: they run whenever frames do.
    double SecondsUntilDue() const;
    // An every-frame call that waits for time to pass (an idle count, a pace) says, in each frame it
    // waits, how many seconds it still waits (game time, or real time); 0: it has work in the very next
    // frame. Only SecondsUntilDue hears it, so a host that lets a resting scene sleep between frames
    // wakes in time for it; the game runs the same whether or not it is said.
    void WaitingFor(double seconds, bool realTime = false);

    template <class T>
    T& System() {
        const void* key = TypeKey<T>();
        for (auto& s : systems_)
            if (s.type == key) return static_cast<T&>(*s.system);
        systems_.push_back({key, std::make_unique<T>()});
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
        const void* type;
        std::unique_ptr<SceneSystem> system;
    };
    // The components of one type (and of the types derived from it), in creation order: kept up to
    // date on register and compaction, so a look-up by type never walks every component.
    struct TypeRegistry {
        const void* type;
        bool (*matches)(Component&);
        std::vector<ComponentEntry> entries;
    };

    // One address per type, compared as a pointer (type_info comparisons may compare names).
    template <class T>
    static const void* TypeKey() {
        static const char key = 0;
        return &key;
    }
    // A registry's entries are known to be of the type: a plain cast, unless T is not a component
    // type (an interface some components also have).
    template <class T>
    static T* As(Component* c) {
        if constexpr (std::is_base_of_v<Component, std::remove_cv_t<T>>)
            return static_cast<T*>(c);
        else
            return dynamic_cast<T*>(c);
    }
    template <class T>
    const std::vector<ComponentEntry>& RegistryOf() const {
        using U = std::remove_cv_t<T>;
        const void* key = TypeKey<U>();
        for (const auto& r : registries_)
            if (r->type == key) return r->entries;
        return AddRegistry(key, [](Component& c) { return CastComponent<U>(&c) != nullptr; });
    }
    const std::vector<ComponentEntry>& AddRegistry(const void* type, bool (*matches)(Component&)) const;

    SceneObject& SpawnAt(const SceneObject& prototype, SceneObject* parent, const Vec3* worldPosition);
    static void CloneTree(const SceneObject& from, SceneObject& to, RefRemap& remap);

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
    std::vector<ComponentEntry> updaters_;    // those of components_ with an Update, in that order
    std::vector<ComponentEntry> pendingStart_;
    std::vector<ComponentEntry> startingNow_;  // RunStarts' working list, kept to reuse its memory
    std::vector<PendingDestroy> pendingDestroy_;
    std::vector<PendingDestroy> destroyingNow_;  // EndOfFrame's working list, kept to reuse its memory
    std::vector<std::unique_ptr<RoutineTask>> tasks_;
    std::vector<Timer> timers_;
    std::vector<SystemEntry> systems_;
    mutable std::vector<std::unique_ptr<TypeRegistry>> registries_;
    // Which registries a component of one dynamic type joins, worked out once per type (a spawned
    // piece registers a dozen components, each tested against every registry otherwise); forgotten
    // when a registry is added.
    struct TypeMatches {
        const std::type_info* type;
        std::vector<TypeRegistry*> registries;
    };
    mutable std::vector<TypeMatches> matchesByType_;
    std::function<void(Scene&)> builder_;
    std::uint64_t nextId_ = 1;
    bool reloadRequested_ = false;
    // The soonest end of a wait said in this frame (WaitingFor), in game and in real time.
    double waitGameDue_ = 0;
    double waitRealDue_ = 0;
    bool waitGameSaid_ = false;
    bool waitRealSaid_ = false;
    // Something registered has died since the registries were last compacted.
    bool deadRegistered_ = false;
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
