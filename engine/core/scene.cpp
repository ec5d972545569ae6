#include "engine/core/scene.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <utility>

#include "engine/core/current_stack.h"
#include "engine/core/routine_task.h"

namespace engine {
namespace {
Scene* g_current = nullptr;
// Slack in seconds for comparing clock values, so that rounding does not cost a wait one more
// frame. Ten steps of 0.1 add up to 0.9999999999999999 in double, yet a wait for 1.0 counts as due
// on the tenth.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

// Scenes form a stack linked through previous_: the new one becomes current and remembers the one
// it displaced.
Scene::Scene() : previous_(g_current) {
    g_current = this;
}

Scene::~Scene() {
    // The components torn down here belong to this scene, whichever scene is current.
    Scene* const outer = g_current;
    g_current = this;
    Clear();
    // Systems go after Clear, which still calls their OnSceneCleared, and whose OnDestroy
    // callbacks may still ask for a system.
    systems_.clear();
    // The real current scene is put back before this one leaves the stack, because
    // LeaveCurrentStack works on g_current and must not see the temporary value.
    g_current = outer;
    LeaveCurrentStack(g_current, this, &Scene::previous_);
}

Scene& Scene::Current() {
    if (!g_current) throw std::logic_error("engine: no scene is running");
    return *g_current;
}

Scene* Scene::CurrentOrNull() {
    return g_current;
}

// A parented object is owned by its parent and a parentless one by roots_. The returned reference
// survives growth of roots_, since the vector holds pointers and not the objects.
SceneObject& Scene::CreateObject(std::string name, SceneObject* parent) {
    if (parent) return parent->CreateChild(std::move(name));
    roots_.push_back(std::make_unique<SceneObject>(this, std::move(name)));
    return *roots_.back();
}

// --- templates --------------------------------------------------------------------------------------

// One pass, parents before children: each object of the clone is made, then its components are cloned
// and attached (so they register in the same order as the template lists them), then its children.
void Scene::CloneTree(const SceneObject& from, SceneObject& to, RefRemap& remap) {
    // Every original and its clone are recorded, objects as well as components, so that RemapTree
    // can later turn references within the template into references within the clone.
    remap.Add(&from, &to);
    to.layer = from.layer;
    to.GetTransform().localPosition = from.GetTransform().localPosition;
    to.GetTransform().localRotationZ = from.GetTransform().localRotationZ;
    to.GetTransform().localScale = from.GetTransform().localScale;
    for (auto& comp : from.Components()) {
        if (!comp->LifeToken()->alive) continue;
        auto clone = comp->Clone();
        remap.Add(comp.get(), clone.get());
        to.Attach(std::move(clone));
    }
    for (auto& child : from.Children()) {
        SceneObject& c = to.CreateChild(child->name);
        c.SetActive(child->ActiveSelf());  // the root is still inactive: no callbacks yet
        CloneTree(*child, c, remap);
    }
}

namespace {
// Runs as a separate pass once the whole tree is cloned: a component may refer to a sibling or
// child that comes later in the tree and had no clone yet when it was copied itself.
void RemapTree(SceneObject& o, const RefRemap& remap) {
    for (auto& c : o.Components()) c->RemapRefs(remap);
    for (auto& ch : o.Children()) RemapTree(*ch, remap);
}
}  // namespace

SceneObject& Scene::Spawn(const SceneObject& prototype, SceneObject* parent) {
    return SpawnAt(prototype, parent, nullptr);
}

SceneObject& Scene::Spawn(const SceneObject& prototype, SceneObject* parent, Vec3 worldPosition) {
    return SpawnAt(prototype, parent, &worldPosition);
}

SceneObject& Scene::SpawnAt(const SceneObject& prototype, SceneObject* parent, const Vec3* worldPosition) {
    // Build the tree inactive, attach and remap every component, then wake it as a whole, so Awake and
    // OnEnable see the finished clone at its final place.
    SceneObject& root = CreateObject(prototype.name, parent);
    // The flag is written directly, before anything is attached. While the root is inactive,
    // attaching components and setting the children's own flags wakes nothing.
    root.activeSelf_ = false;
    RefRemap remap;
    CloneTree(prototype, root, remap);
    RemapTree(root, remap);
    // Must follow CloneTree, which copies the prototype's local position and would overwrite this
    // one.
    if (worldPosition) root.GetTransform().SetPosition(*worldPosition);
    // An inactive prototype gives a clone that stays inactive, and its components wake when
    // someone activates it.
    root.SetActive(prototype.ActiveSelf());
    return root;
}

TemplateLibrary& TemplateLibrary::Instance() {
    static TemplateLibrary library;
    return library;
}

// Replacing a template deletes the old tree at once, so references from an earlier Create or Find
// with the same name must not be kept. Templates have no scene, hence the null pointer.
SceneObject& TemplateLibrary::Create(const std::string& name) {
    templates_.erase(
        std::remove_if(templates_.begin(), templates_.end(), [&](auto& t) { return t->name == name; }),
        templates_.end());
    templates_.push_back(std::make_unique<SceneObject>(nullptr, name));
    return *templates_.back();
}

SceneObject* TemplateLibrary::Find(std::string_view name) const {
    for (auto& t : templates_)
        if (t->name == name) return t.get();
    return nullptr;
}

void TemplateLibrary::Clear() {
    templates_.clear();
}

// --- look-ups -----------------------------------------------------------------------------------------

SceneObject* Scene::Find(std::string_view name) const {
    std::function<SceneObject*(SceneObject&)> walk = [&](SceneObject& o) -> SceneObject* {
        // An inactive object hides its whole subtree, so an active child under an inactive parent
        // is not found.
        if (!o.activeSelf_) return nullptr;
        if (o.name == name && o.LifeToken()->alive) return &o;
        for (auto& c : o.children_)
            if (auto* f = walk(*c)) return f;
        return nullptr;
    };
    for (auto& r : roots_)
        if (auto* f = walk(*r)) return f;
    return nullptr;
}

// --- lifecycle ------------------------------------------------------------------------------------------

void Scene::Register(Component& c) {
    // The entry is copied into updaters_ and the type registries as well. Each copy carries its
    // own watch, so CompactRegistries can judge each list by itself.
    components_.push_back({&c, LifeWatch(c)});
    if (c.HasUpdate()) updaters_.push_back(components_.back());
    // Yields the dynamic type only on a fully constructed object; called from a base constructor
    // it would name the base and file the component in the wrong registries.
    const std::type_info* type = &typeid(c);
    auto known = std::find_if(matchesByType_.begin(), matchesByType_.end(),
                              [type](const TypeMatches& m) { return m.type == type; });
    if (known == matchesByType_.end()) {
        // First component of this type: every registry's test runs once and the result is cached.
        // Later components of the type go straight to the listed registries, including those for
        // base types.
        TypeMatches matches{type, {}};
        for (auto& r : registries_)
            if (r->matches(c)) matches.registries.push_back(r.get());
        known = matchesByType_.insert(matchesByType_.end(), std::move(matches));
    }
    for (TypeRegistry* r : known->registries) r->entries.push_back(components_.back());
}

// Builds the list for a type on its first look-up, from components_ and thus in creation order.
// The returned reference stays valid when more registries are added, because each one is allocated
// on its own.
const std::vector<Scene::ComponentEntry>& Scene::AddRegistry(const void* type,
                                                             bool (*matches)(Component&)) const {
    auto registry = std::make_unique<TypeRegistry>();
    registry->type = type;
    registry->matches = matches;
    // Entries of this frame's destroyed components wait for compaction; they can never match again.
    for (const ComponentEntry& e : components_)
        if (!e.watch.Empty() && e.component->LifeToken()->alive && matches(*e.component))
            registry->entries.push_back(e);
    registries_.push_back(std::move(registry));
    // The cached matches do not know the new registry; if kept, later components of already known
    // types would be missing from it.
    matchesByType_.clear();
    return registries_.back()->entries;
}

void Scene::Activate(Component& c) {
    // enableCalled_ pairs the callbacks: a second Activate without a Deactivate between them does
    // nothing.
    if (!c.enabled_ || c.destroyRequested_ || c.enableCalled_) return;
    if (!c.awoken_) {
        // Set before the call, so that an Awake which toggles its own object cannot be entered a
        // second time.
        c.awoken_ = true;
        c.Awake();
        // Awake may have disabled it or its object.
        if (!c.enabled_ || !c.object_->ActiveInHierarchy() || c.destroyRequested_) return;
    }
    c.enableCalled_ = true;
    c.SubscribeAll();
    c.OnEnable();
    // Queued on each enabling until Start has run, so one component can be in the queue twice;
    // RunStarts drops the extra entry by its started_ flag.
    if (!c.started_) pendingStart_.push_back({&c, LifeWatch(c)});
}

void Scene::Deactivate(Component& c) {
    // A component that was never enabled, or is already disabled, gets no OnDisable. TearDown
    // relies on this when it calls here for every component in the tree.
    if (!c.enableCalled_) return;
    // Cleared before OnDisable runs, so a nested Deactivate from that callback returns at once.
    c.enableCalled_ = false;
    StopRoutinesOf(c);
    c.UnsubscribeAll();
    c.OnDisable();
}

// With no delay the whole subtree is marked dying now, though its memory stays until the end of
// the frame. With a delay nothing is marked, so the object lives on as usual and a later request
// can still destroy it sooner.
void Scene::RequestDestroy(SceneObject& o, double delay) {
    if (o.destroyRequested_) return;
    if (delay <= 0) {
        o.destroyRequested_ = true;
        std::function<void(SceneObject&)> mark = [&](SceneObject& x) {
            x.LifeToken()->dying = true;
            for (auto& c : x.components_) c->LifeToken()->dying = true;
            for (auto& ch : x.children_) mark(*ch);
        };
        mark(o);
    }
    // Several entries may name one object; whichever falls due first destroys it and EndOfFrame
    // skips the rest. At game time 10 a delay of 2 gives 12, and a negative delay counts as 0.
    pendingDestroy_.push_back({LifeWatch(o), &o, nullptr, clock.time + std::max(0.0, delay)});
}

void Scene::RequestDestroy(Component& c) {
    if (c.destroyRequested_) return;
    c.destroyRequested_ = true;
    c.LifeToken()->dying = true;
    pendingDestroy_.push_back({LifeWatch(c), nullptr, &c, clock.time});
}

// Runs the callbacks and marks the tree dead but frees nothing; the caller owns the objects and
// deletes them afterwards. Each phase covers the whole tree before the next begins, so every
// OnDisable comes before the first OnDestroy.
void Scene::TearDown(SceneObject& o) {
    // Disable everything first (children too), then destroy, then mark dead.
    std::vector<SceneObject*> all;
    std::function<void(SceneObject&)> collect = [&](SceneObject& x) {
        all.push_back(&x);
        for (auto& ch : x.children_) collect(*ch);
    };
    collect(o);
    for (auto* x : all) {
        x->destroyRequested_ = true;
        x->LifeToken()->dying = true;
        for (auto& c : x->components_) {
            c->LifeToken()->dying = true;
            Deactivate(*c);
        }
    }
    for (auto* x : all)
        for (auto& c : x->components_)
            if (c->awoken_ && c->LifeToken()->alive) {
                // OnDestroy goes only to components that had their Awake, and clearing the flag
                // first keeps it from running twice.
                c->awoken_ = false;
                c->OnDestroy();
            }
    // The alive flags drop only after the last OnDestroy, so these callbacks still find the rest
    // of the tree alive.
    for (auto* x : all) {
        for (auto& c : x->components_) c->LifeToken()->alive = false;
        x->LifeToken()->alive = false;
    }
    deadRegistered_ = true;
}

void Scene::DestroyNow(SceneObject& o) {
    if (!o.LifeToken()->alive) return;
    TearDown(o);
    // Taking the owning pointer out of the tree before deleting means the tree no longer holds the
    // object while its destructor runs.
    auto owned = o.DetachFromParent();
    owned.reset();
}

void Scene::DestroyComponentNow(Component& c) {
    if (!c.LifeToken()->alive) return;
    Deactivate(c);
    if (c.awoken_) {
        c.awoken_ = false;
        c.OnDestroy();
    }
    c.LifeToken()->alive = false;
    deadRegistered_ = true;
    auto& list = c.object_->components_;
    // Looked up only now, because OnDisable and OnDestroy may have changed the list. Erasing the
    // entry deletes c, so nothing may touch it afterwards.
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &c; });
    if (it != list.end()) list.erase(it);
}

// --- routines ----------------------------------------------------------------------------------------------

RoutineHandle Scene::StartRoutine(Component& owner, Routine routine) {
    if (!routine.Valid()) return {};
    auto task = std::make_unique<RoutineTask>();
    // Routines and timers share this counter, and ids are not reused, not even after Clear, so an
    // old handle cannot match a newer entry.
    task->id = nextId_++;
    task->scene = this;
    task->owner = &owner;
    task->ownerWatch = LifeWatch(owner);
    task->top = routine.Release();
    task->leaf = task->top;
    RoutineTask* raw = task.get();
    tasks_.push_back(std::move(task));
    const RoutineHandle handle{raw->id};
    // The first step runs inside this call.
    RoutineTask* saved = RoutineTask::Current();
    // Routines nest when a running one starts another, so the outer task is saved here and put
    // back after the step.
    RoutineTask::Current() = raw;
    raw->running = true;
    // While this count is above zero, Clear and CompactRegistries leave the tasks alone. Without
    // it, a Clear made by the routine would destroy the coroutine frame being executed, and raw
    // with it.
    ++runningTasks_;
    raw->Step();
    --runningTasks_;
    raw->running = false;
    RoutineTask::Current() = saved;
    if (raw->done && raw->top.promise().error) {
        // The exception is handed to whoever started the routine; the task is marked stopped and
        // its frame is released at a later compaction.
        auto error = raw->top.promise().error;
        raw->stopped = true;
        std::rethrow_exception(error);
    }
    return handle;
}

// Only sets a mark, so a routine may stop itself or another while tasks_ is being walked. The
// coroutine frame is destroyed later, in CompactRegistries.
void Scene::StopRoutine(RoutineHandle handle) {
    for (auto& t : tasks_)
        if (t->id == handle.id) t->stopped = true;
}

void Scene::StopRoutinesOf(const Component& owner) {
    for (auto& t : tasks_)
        if (t->owner == &owner) t->stopped = true;
}

// A finished task may already have been removed, so an unknown id also counts as not running.
bool Scene::IsRunning(RoutineHandle handle) const {
    for (auto& t : tasks_)
        if (t->id == handle.id) return !t->done && !t->stopped;
    return false;
}

size_t Scene::RunningRoutineCount() const {
    size_t n = 0;
    for (auto& t : tasks_)
        if (!t->done && !t->stopped) ++n;
    return n;
}

void Scene::RunRoutines() {
    // Tasks started during this pass are appended and skipped by their frame stamp.
    for (size_t i = 0; i < tasks_.size(); ++i) {
        RoutineTask* t = tasks_[i].get();
        if (t->done || t->stopped || t->running) continue;
        if (!t->ownerWatch.Alive()) {
            t->stopped = true;
            continue;
        }
        // A wait begun in frame 7 is looked at in frame 8 at the earliest, so even a wait of zero
        // seconds lets a frame pass.
        if (t->frame >= clock.frameCount) continue;
        bool ready = false;
        switch (t->wait) {
            case WaitKind::None:
            case WaitKind::NextFrame:
                ready = true;
                break;
            case WaitKind::GameTime:
                ready = clock.time + kTimeEpsilon >= t->wakeAt;
                break;
            case WaitKind::RealTime:
                ready = clock.unscaledTime + kTimeEpsilon >= t->wakeAt;
                break;
            case WaitKind::Until:
                ready = !t->until || t->until();
                break;
        }
        // stopped is tested again because the condition just evaluated may have stopped this very
        // task.
        if (!ready || t->stopped) continue;
        // Clears the old wait before resuming; the routine sets a new one if it suspends again.
        t->wait = WaitKind::None;
        RoutineTask* saved = RoutineTask::Current();
        RoutineTask::Current() = t;
        t->running = true;
        ++runningTasks_;
        t->Step();
        --runningTasks_;
        t = tasks_[i].get();
        t->running = false;
        RoutineTask::Current() = saved;
        if (t->done && t->top.promise().error) {
            t->stopped = true;
            std::rethrow_exception(t->top.promise().error);
        }
    }
}

// --- delayed calls --------------------------------------------------------------------------------------

TimerHandle Scene::Invoke(const Lived& owner, double delaySeconds, std::function<void()> call,
                          bool realTime) {
    // The due time is fixed on the chosen clock: at 10 a delay of 0.5 gives 10.5. A game-time call
    // is therefore held up while game time stands still, a real-time one is not.
    const double now = realTime ? clock.unscaledTime : clock.time;
    timers_.push_back(
        {nextId_++, LifeWatch(owner), now + delaySeconds, realTime, clock.frameCount, std::move(call)});
    return {timers_.back().id};
}

// Emptying the call is the cancellation; RunTimers erases the entry later, so indices and
// references into timers_ stay valid meanwhile.
void Scene::CancelInvoke(TimerHandle handle) {
    for (auto& t : timers_)
        if (t.id == handle.id) t.call = nullptr;
}

size_t Scene::PendingInvokeCount() const {
    size_t n = 0;
    for (auto& t : timers_)
        if (t.call && t.owner.Alive()) ++n;
    return n;
}

void Scene::RunTimers() {
    // Due calls fire in order of due time, then of registration.
    std::vector<size_t> due;
    for (size_t i = 0; i < timers_.size(); ++i) {
        const Timer& t = timers_[i];
        // The frame stamp holds back a call registered during this frame, even one with no delay,
        // until the next frame.
        if (!t.call || t.frame >= clock.frameCount) continue;
        const double now = t.realTime ? clock.unscaledTime : clock.time;
        if (now + kTimeEpsilon >= t.due) due.push_back(i);
    }
    // With due times 2.0, 1.5 and 2.0 at indices 0, 1 and 2 the order becomes 1, 0, 2: the stable
    // sort keeps equal times in order of registration.
    std::stable_sort(due.begin(), due.end(),
                     [&](size_t a, size_t b) { return timers_[a].due < timers_[b].due; });
    // The calls move to a local list because running them may register timers, which can
    // reallocate timers_, or clear the scene.
    std::vector<std::pair<LifeWatch, std::function<void()>>> calls;
    // Emptied explicitly: a moved-from std::function is not empty on every standard library, and a
    // timer left holding its call would fire again every frame.
    for (size_t i : due) calls.emplace_back(timers_[i].owner, std::exchange(timers_[i].call, nullptr));
    for (auto& [owner, call] : calls)
        if (owner.Alive()) call();
    // Drops timers that fired, were cancelled or lost their owner. Those added by the calls above
    // still hold theirs and stay.
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(),
                                 [](const Timer& t) { return !t.call || !t.owner.Alive(); }),
                  timers_.end());
}

// --- the frame -------------------------------------------------------------------------------------------

void Scene::RunStarts() {
    // Components enabled by a Start join pendingStart_ and start next frame.
    startingNow_.clear();
    // The swap leaves pendingStart_ free to take new entries while startingNow_ is walked, and
    // both vectors keep their memory.
    std::swap(startingNow_, pendingStart_);
    for (auto& e : startingNow_) {
        if (!e.watch.Alive() || e.component->started_) continue;
        if (!e.component->IsActiveAndEnabled()) {
            pendingStart_.push_back(e);  // starts when it is next enabled and a frame begins
            continue;
        }
        // Set before Start, so that a component which disables and enables itself there is not
        // queued again.
        e.component->started_ = true;
        e.component->Start();
    }
    startingNow_.clear();
}

void Scene::RunUpdates() {
    // Components registered by an Update lie beyond this count and wait for the next frame.
    const size_t count = updaters_.size();
    for (size_t i = 0; i < count; ++i) {
        auto& e = updaters_[i];
        if (!e.watch.Alive()) continue;
        // The pointer is copied out because Update may add components and reallocate updaters_,
        // which would leave e dangling.
        Component* c = e.component;
        if (c->started_ && c->IsActiveAndEnabled()) c->Update();
    }
}

void Scene::EndOfFrame() {
    // Destroys may request further destroys from OnDisable/OnDestroy: run until none is due.
    for (;;) {
        destroyingNow_.clear();
        size_t kept = 0;
        // Splits the queue in place: due entries move out, the others slide down in order. If only
        // the first of three is due, entries 1 and 2 move to 0 and 1, kept ends at 2 and the tail
        // is erased. The kept++ test also avoids moving an entry onto itself.
        for (size_t i = 0; i < pendingDestroy_.size(); ++i) {
            PendingDestroy& d = pendingDestroy_[i];
            if (d.due <= clock.time + kTimeEpsilon)
                destroyingNow_.push_back(std::move(d));
            else if (kept++ != i)
                pendingDestroy_[kept - 1] = std::move(d);
        }
        pendingDestroy_.erase(pendingDestroy_.begin() + static_cast<std::ptrdiff_t>(kept),
                              pendingDestroy_.end());
        if (destroyingNow_.empty()) break;
        for (auto& d : destroyingNow_) {
            // The watch is asked before the pointer is followed, since an earlier entry in this
            // batch may have deleted the target.
            auto l = d.watch;
            if (l.Empty()) continue;
            if (d.object) {
                // Skip when an ancestor was already torn down with it.
                if (d.object->LifeToken()->alive) DestroyNow(*d.object);
            } else if (d.component && d.component->LifeToken()->alive) {
                DestroyComponentNow(*d.component);
            }
        }
    }
    destroyingNow_.clear();
    CompactRegistries();
    if (reloadRequested_) {
        // Reset before Build, so a reload requested while building is kept for the end of the next
        // frame.
        reloadRequested_ = false;
        Clear();
        Build();
    }
}

void Scene::CompactRegistries() {
    // Components die only through TearDown and DestroyComponentNow, which mark it.
    if (deadRegistered_) {
        deadRegistered_ = false;
        auto dead = [](const ComponentEntry& e) {
            return e.watch.Empty() || !e.component->LifeToken()->alive;
        };
        components_.erase(std::remove_if(components_.begin(), components_.end(), dead), components_.end());
        updaters_.erase(std::remove_if(updaters_.begin(), updaters_.end(), dead), updaters_.end());
        for (auto& r : registries_)
            r->entries.erase(std::remove_if(r->entries.begin(), r->entries.end(), dead), r->entries.end());
    }
    // Frames are released only when no routine is executing, because a finished task may sit
    // beneath one that is still on the call stack.
    if (runningTasks_ == 0) {
        auto finished = [](const std::unique_ptr<RoutineTask>& t) { return t->done || t->stopped; };
        for (auto& t : tasks_)
            if (finished(t) && t->top) {
                // The task record has no destructor that does this: erasing it without destroy
                // would leak the coroutine frame.
                t->top.destroy();
                t->top = {};
            }
        tasks_.erase(std::remove_if(tasks_.begin(), tasks_.end(), finished), tasks_.end());
    }
}

void Scene::Frame(double realSeconds) {
    clock.BeginFrame(realSeconds);
    waitGameSaid_ = waitRealSaid_ = false;
    RunStarts();
    RunUpdates();
    RunRoutines();
    RunTimers();
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i].system->Advance(*this);
    EndOfFrame();
}

double Scene::SecondsUntilDue() const {
    constexpr double kNever = std::numeric_limits<double>::infinity();
    if (reloadRequested_) return 0;
    // Components on inactive objects wait here for their Start too, but nothing runs for them.
    for (const ComponentEntry& e : pendingStart_)
        if (e.watch.Alive() && !e.component->started_ && e.component->IsActiveAndEnabled()) return 0;
    double soonest = kNever;
    for (const SystemEntry& s : systems_) {
        soonest = std::min(soonest, s.system->SecondsUntilDue(clock));
        if (soonest <= 0) return 0;
    }
    // Game time runs at the time scale; while it stands still nothing in game time falls due.
    auto inGameTime = [this](double due) {
        double left = due - clock.time;
        if (left <= kTimeEpsilon) return 0.0;
        return clock.timeScale > 0 ? left / clock.timeScale : kNever;
    };
    auto inRealTime = [this](double due) { return std::max(0.0, due - clock.unscaledTime); };
    for (const auto& t : tasks_) {
        if (t->done || t->stopped || !t->ownerWatch.Alive()) continue;
        switch (t->wait) {
            case WaitKind::GameTime:
                soonest = std::min(soonest, inGameTime(t->wakeAt));
                break;
            case WaitKind::RealTime:
                soonest = std::min(soonest, inRealTime(t->wakeAt));
                break;
            default:
                return 0;  // the next frame, or a condition looked at every frame
        }
    }
    for (const Timer& t : timers_)
        if (t.call && t.owner.Alive())
            soonest = std::min(soonest, t.realTime ? inRealTime(t.due) : inGameTime(t.due));
    for (const PendingDestroy& d : pendingDestroy_)
        if (d.watch.Alive()) soonest = std::min(soonest, inGameTime(d.due));
    if (waitGameSaid_) soonest = std::min(soonest, inGameTime(waitGameDue_));
    if (waitRealSaid_) soonest = std::min(soonest, inRealTime(waitRealDue_));
    return soonest;
}

void Scene::WaitingFor(double seconds, bool realTime) {
    const double due = (realTime ? clock.unscaledTime : clock.time) + std::max(seconds, 0.0);
    double& soonest = realTime ? waitRealDue_ : waitGameDue_;
    bool& said = realTime ? waitRealSaid_ : waitGameSaid_;
    if (!said || due < soonest) soonest = due;
    said = true;
}

void Scene::Build() {
    if (builder_) builder_(*this);
}

void Scene::Clear() {
    // Tear down every root; OnDisable/OnDestroy may create or destroy more, so loop.
    while (!roots_.empty()) {
        // Moving the roots out leaves roots_ empty for whatever the callbacks create, and the next
        // round tears that down too.
        auto roots = std::move(roots_);
        roots_.clear();
        for (auto& r : roots) TearDown(*r);
        for (auto& r : roots) r->parent_ = nullptr;
        roots.clear();
    }
    pendingDestroy_.clear();
    pendingStart_.clear();
    // Marked even if a routine called Clear itself; in that case the tasks stay listed as stopped
    // and CompactRegistries frees them once none is running.
    for (auto& t : tasks_) t->stopped = true;
    if (runningTasks_ == 0) {
        for (auto& t : tasks_)
            if (t->top) t->top.destroy();
        tasks_.clear();
    }
    timers_.clear();
    components_.clear();
    updaters_.clear();
    // Only the entries go. The registries and the cached type matches depend on types, not on
    // objects, and serve the rebuilt scene.
    for (auto& r : registries_) r->entries.clear();
    for (auto& s : systems_) s.system->OnSceneCleared();
}

void Scene::ApplicationPause(bool paused) {
    // Counted beforehand and indexed, because a callback may create components and reallocate the
    // list; the new ones are not notified.
    const size_t count = components_.size();
    for (size_t i = 0; i < count; ++i)
        if (components_[i].watch.Alive() && components_[i].component->IsActiveAndEnabled())
            components_[i].component->OnApplicationPause(paused);
}

void Scene::ApplicationQuit() {
    const size_t count = components_.size();
    for (size_t i = 0; i < count; ++i)
        if (components_[i].watch.Alive() && components_[i].component->IsActiveAndEnabled())
            components_[i].component->OnApplicationQuit();
}

}  // namespace engine
