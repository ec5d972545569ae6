/*
 * Checks in which order and at what time a scene runs its components, routines, delayed calls and
 * destroys, by stepping frames of a fixed length and comparing what was recorded. Small components
 * do the recording: Recorder and the update probes append to one shared list, while Runner writes
 * to its own steps or to a caller's counter. The fixture gives each of its tests a fresh scene and
 * an emptied list, and time moves only when a test runs a frame. What is seen before the first
 * frame therefore happened inside the call itself. Other tests cover look-ups, templates, reloads,
 * the current scene, seeded random numbers, log capture and the time until work is due.
 */
#include "engine/core/scene.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"

using namespace engine;

namespace {
// The frame counts expected below follow from this step: 0.5 s is 30 frames and 0.1 s is 6.
// Another step would need other counts.
constexpr double kStep = 1.0 / 60.0;

// Shared by the recording components of all objects, so it shows the order of calls across objects
// and not just within one. Only the fixture's SetUp empties it between tests.
std::vector<std::string> g_calls;

struct Recorder : Behaviour<Recorder> {
    // Read at the time of each call. On an active object Awake and OnEnable run inside
    // AddComponent, before the caller can set another tag, so those two are logged as "r".
    std::string tag = "r";
    void Awake() override { g_calls.push_back(tag + ".Awake"); }
    void OnEnable() override { g_calls.push_back(tag + ".OnEnable"); }
    void Start() override { g_calls.push_back(tag + ".Start"); }
    void Update() override { g_calls.push_back(tag + ".Update"); }
    void OnDisable() override { g_calls.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(tag + ".OnDestroy"); }
};

struct Linker : Behaviour<Linker> {
    Ref<SceneObject> inside;
    Ref<SceneObject> outside;
    Ref<Recorder> recorder;
    // A clone starts with the template's references. Every Ref member has to be passed to remap
    // here; one left out would go on pointing into the template. The remap itself decides which
    // ones change.
    void RemapRefs(const RefRemap& remap) override {
        remap(inside);
        remap(outside);
        remap(recorder);
    }
};

struct Runner : Behaviour<Runner> {
    std::vector<std::string> steps;
    Routine Sub() {
        steps.push_back("sub-begin");
        co_await NextFrame();
        steps.push_back("sub-end");
    }
    // Goes through each kind of wait in turn and notes a step right after it, so the last step
    // tells which wait the routine is in.
    Routine Main() {
        steps.push_back("first");
        co_await NextFrame();
        steps.push_back("after-frame");
        co_await Seconds(0.5);
        steps.push_back("after-game");
        co_await RealSeconds(0.5);
        steps.push_back("after-real");
        co_await Sub();
        steps.push_back("done");
    }
    // Counts once before its first wait, so starting it already adds one and each later frame adds
    // another. It has no end of its own and runs until it is stopped or its owner goes. The
    // counter must outlive it.
    Routine Counter(int* counter) {
        for (;;) {
            ++*counter;
            co_await NextFrame();
        }
    }
    // Sub-routines `depth` deep; the innermost waits a frame, or throws.
    Routine Nest(int depth, bool fail) {
        // Nest(2, false) notes in 2, in 1, in 0, waits a frame, then notes out 0, out 1, out 2.
        // With fail set, the throw skips the "out" steps on its way up.
        steps.push_back("in " + std::to_string(depth));
        if (depth > 0)
            co_await Nest(depth - 1, fail);
        else if (fail)
            throw std::runtime_error("innermost");
        else
            co_await NextFrame();
        steps.push_back("out " + std::to_string(depth));
    }
    // The co_return makes this a coroutine although it waits for nothing, so it finishes in the
    // step that starts it.
    Routine Nothing(int* counter) {
        ++*counter;
        co_return;
    }
    Routine Nests() {
        co_await Nest(2, false);
        // The error is thrown one level further down and has to pass through an awaiting routine
        // before it arrives here as an ordinary exception.
        try {
            co_await Nest(1, true);
        } catch (const std::runtime_error& e) {
            steps.push_back(std::string("caught ") + e.what());
        }
        int count = 0;
        // Long enough that a scheme which resumes the caller by a nested call for each finished
        // sub-routine would run out of stack.
        for (int i = 0; i < 200000; ++i) co_await Nothing(&count);
        steps.push_back("ran " + std::to_string(count));
    }
};

struct SceneTest : ::testing::Test {
    Scene scene;
    // The scene of an earlier test may add calls while it is torn down, so the list is emptied
    // before each test.
    void SetUp() override { g_calls.clear(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Frame(kStep);
    }
};
}  // namespace

TEST_F(SceneTest, LifecycleRunsInOrderAcrossFrames) {
    auto& o = scene.CreateObject("a");
    o.AddComponent<Recorder>();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    // Start waits for the first frame and runs just before the first Update. Two frames thus give
    // one Start and two Updates.
    Frames(2);
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start", "r.Update", "r.Update"}));
    g_calls.clear();
    // Changing the active state calls OnDisable and OnEnable at once. The frame in between adds
    // nothing, because an inactive object gets no Update.
    o.SetActive(false);
    Frames(1);
    o.SetActive(true);
    o.Destroy();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.OnDisable", "r.OnEnable"}));
    Frames(1);
    // A destroyed object is still there until the end of the frame, but it gets no more updates.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.OnDisable", "r.OnEnable", "r.OnDisable", "r.OnDestroy"}));
}

// An inactive parent counts for its children: the component added below it stays without Awake
// until the parent is switched on.
TEST_F(SceneTest, InactiveObjectWakesOnlyWhenActivated) {
    auto& parent = scene.CreateObject("p");
    parent.SetActive(false);
    auto& child = parent.CreateChild("c");
    child.AddComponent<Recorder>();
    EXPECT_TRUE(g_calls.empty());
    parent.SetActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
}

TEST_F(SceneTest, DestroyTakesEffectAtEndOfFrameAndRefsReadNoneAfter) {
    auto& o = scene.CreateObject("a");
    auto& child = o.CreateChild("b");
    auto& rec = child.AddComponent<Recorder>();
    Ref<SceneObject> ro(o);
    Ref<Recorder> rr(rec);
    o.Destroy();
    EXPECT_TRUE(ro);
    EXPECT_TRUE(rr);
    // Find by name still answers an object whose destroy is pending. The look-ups by type differ:
    // they hide such a component at once.
    EXPECT_EQ(scene.Find("b"), &child);
    Frames(1);
    EXPECT_FALSE(ro);
    EXPECT_FALSE(rr);
    EXPECT_EQ(scene.Find("a"), nullptr);
    EXPECT_TRUE(scene.Roots().empty());
}

TEST_F(SceneTest, DelayedDestroyAndComponentDestroy) {
    auto& o = scene.CreateObject("a");
    auto& rec = o.AddComponent<Recorder>();
    Ref<Recorder> rr(rec);
    // Destroying a component leaves its object alive, so o can be used further on.
    rec.Destroy();
    Frames(1);
    EXPECT_FALSE(rr);
    EXPECT_EQ(o.GetComponent<Recorder>(), nullptr);
    Ref<SceneObject> ro(o);
    o.Destroy(0.5f);
    // 0.5 s at 1/60 s a frame is 30 frames: the object is still there after 29 and gone after the
    // next.
    Frames(29);
    EXPECT_TRUE(ro);
    Frames(1);
    EXPECT_FALSE(ro);
}

TEST_F(SceneTest, TransformsThroughParents) {
    auto& p = scene.CreateObject("p");
    p.GetTransform().localPosition = {1, 2, 0};
    p.GetTransform().localScale = {2, 2, 1};
    auto& c = p.CreateChild("c");
    c.GetTransform().localPosition = {1, 0, 0};
    // The parent's scale applies to the child's offset before the parent's position is added: 1 +
    // 1 * 2 = 3 and 2 + 0 * 2 = 2.
    EXPECT_EQ(c.GetTransform().Position(), Vec3(3, 2, 0));
    EXPECT_EQ(c.GetTransform().LossyScale(), Vec3(2, 2, 1));
    // With true the object keeps its place in the world, so without a parent its local values
    // become the former world values.
    c.SetParent(nullptr, true);
    EXPECT_EQ(c.GetTransform().localPosition, Vec3(3, 2, 0));
    EXPECT_EQ(c.GetTransform().localScale, Vec3(2, 2, 1));
    // With false the local values stay and the world position changes: 1 + 3 * 2 = 7 and 2 + 2 * 2
    // = 6.
    c.SetParent(&p, false);
    EXPECT_EQ(c.GetTransform().Position(), Vec3(7, 6, 0));
    p.GetTransform().localRotationZ = 90;
    Vec3 w = c.GetTransform().Position();
    EXPECT_NEAR(w.x, 1 - 2 * 2, 1e-4);  // local (3, 2) scaled by 2 and turned a quarter
    EXPECT_NEAR(w.y, 2 + 2 * 3, 1e-4);
}

TEST_F(SceneTest, LookUps) {
    auto& a = scene.CreateObject("a");
    auto& b = a.CreateChild("b");
    auto& rb = b.AddComponent<Recorder>();
    EXPECT_EQ(a.GetComponentInChildren<Recorder>(), &rb);
    // The search upwards begins at the object itself, which is where the component sits.
    EXPECT_EQ(b.GetComponentInParent<Recorder>(), &rb);
    EXPECT_EQ(scene.FindObjectOfType<Recorder>(), &rb);
    EXPECT_EQ(scene.Find("b"), &b);
    // An inactive object is left out of the searches, by type and by name alike. Only the search
    // through children is asked here, with true, to include it.
    b.SetActive(false);
    EXPECT_EQ(a.GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_EQ(a.GetComponentInChildren<Recorder>(true), &rb);
    EXPECT_EQ(scene.FindObjectOfType<Recorder>(), nullptr);
    EXPECT_EQ(scene.Find("b"), nullptr);
}

namespace {
struct Tagged : Behaviour<Tagged> {
    int tag = 0;
};
// Names Tagged as its base, so a search for Tagged must find it too, while a search for TaggedMore
// finds only these.
struct TaggedMore : Behaviour<TaggedMore, Tagged> {};

// Turns pointers into tags and keeps their order, so a failed comparison prints numbers that mean
// something.
std::vector<int> TagsOf(const std::vector<Tagged*>& found) {
    std::vector<int> tags;
    for (const Tagged* t : found) tags.push_back(t->tag);
    return tags;
}
}  // namespace

// The per-type registries behind the look-ups: every form answers live, active and enabled components
// in creation order, derived types included, whether the type was first asked for before or after its
// components were made, through destroys (compaction) and a reload.
TEST_F(SceneTest, LookUpsByTypeAnswerInCreationOrderThroughDestroysAndReloads) {
    // Asks in every form and requires the same answer, so each call below checks the buffer, the
    // visitor, the returned list and the single result together.
    auto tags = [&] {
        std::vector<Tagged*> buffer{nullptr, nullptr, nullptr};  // the buffer form clears it first
        scene.FindObjectsOfType(buffer);
        std::vector<Tagged*> visited;
        scene.ForEachObjectOfType<Tagged>([&](Tagged& t) { visited.push_back(&t); });
        EXPECT_EQ(buffer, scene.FindObjectsOfType<Tagged>());
        EXPECT_EQ(visited, buffer);
        EXPECT_EQ(scene.FindObjectOfType<Tagged>(), buffer.empty() ? nullptr : buffer.front());
        return TagsOf(buffer);
    };
    // Creates one object per component and numbers them in order of creation, so the expected
    // lists read as that order.
    auto make = [&](int tag, bool derived, SceneObject* parent = nullptr) -> Tagged& {
        SceneObject& o = scene.CreateObject("t" + std::to_string(tag), parent);
        Tagged& t = derived ? static_cast<Tagged&>(o.AddComponent<TaggedMore>()) : o.AddComponent<Tagged>();
        t.tag = tag;
        return t;
    };
    Tagged& first = make(1, false);
    Tagged& second = make(2, true);
    EXPECT_EQ(tags(), (std::vector<int>{1, 2})) << "first asked for after its components were made";
    EXPECT_EQ(scene.FindObjectsOfType<TaggedMore>().size(), 1u);
    SceneObject& holder = scene.CreateObject("holder");
    make(3, true, &holder);
    Tagged& fourth = make(4, false);
    EXPECT_EQ(tags(), (std::vector<int>{1, 2, 3, 4})) << "made after the first look-up";

    // Two ways to hide a component: its own switch for 4, and an inactive parent for 3. Both come
    // back in their old places, since the order is that of creation and not of enabling.
    fourth.SetEnabled(false);
    holder.SetActive(false);
    EXPECT_EQ(tags(), (std::vector<int>{1, 2}));
    fourth.SetEnabled(true);
    holder.SetActive(true);

    // One goes with its whole object, the other is destroyed as a component alone.
    first.Object().Destroy();
    second.Destroy();
    EXPECT_EQ(tags(), (std::vector<int>{3, 4})) << "a destroy due this frame hides them at once";
    Frames(1);
    make(5, true);
    EXPECT_EQ(tags(), (std::vector<int>{3, 4, 5})) << "after compaction";
    EXPECT_EQ(scene.FindObjectsOfType<TaggedMore>().size(), 2u);

    // The rebuilt scene is looked at after a frame has run. Everything made before the reload is
    // gone then, and references such as fourth must not be used any more.
    scene.SetBuilder([&](Scene&) { make(6, false); });
    scene.Reload();
    Frames(1);
    EXPECT_EQ(tags(), (std::vector<int>{6}));
    scene.Clear();
    EXPECT_EQ(tags(), (std::vector<int>{}));
}

TEST_F(SceneTest, RoutineFirstStepInlineThenWaitsInGameAndRealTime) {
    auto& r = scene.CreateObject("r").AddComponent<Runner>();
    // At half speed a frame adds 1/120 s of game time, so 0.5 s of it needs 60 frames, while real
    // time is not affected.
    scene.clock.timeScale = 0.5f;
    r.StartRoutine(r.Main());
    EXPECT_EQ(r.steps, (std::vector<std::string>{"first"}));
    Frames(1);
    EXPECT_EQ(r.steps.back(), "after-frame");
    Frames(59);  // 0.5 s of game time takes 60 frames at half speed
    EXPECT_EQ(r.steps.back(), "after-frame");
    Frames(1);
    EXPECT_EQ(r.steps.back(), "after-game");
    Frames(29);
    EXPECT_EQ(r.steps.back(), "after-game");
    Frames(1);  // 0.5 s real time is 30 frames whatever the time scale
    // The frame that ends the real-time wait runs straight on into the sub-routine, up to that
    // one's own wait.
    EXPECT_EQ(r.steps.back(), "sub-begin");
    Frames(1);
    EXPECT_EQ(r.steps, (std::vector<std::string>{"first", "after-frame", "after-game", "after-real",
                                                 "sub-begin", "sub-end", "done"}));
    EXPECT_EQ(scene.RunningRoutineCount(), 0u);
}

TEST_F(SceneTest, SubRoutinesNestPassErrorsUpAndRunInLongChains) {
    auto& r = scene.CreateObject("r").AddComponent<Runner>();
    r.StartRoutine(r.Nests());
    // Starting the routine runs all three levels inline, down to the first wait.
    EXPECT_EQ(r.steps, (std::vector<std::string>{"in 2", "in 1", "in 0"}));
    Frames(1);
    // Many sub-routines that end at once, one after another, all run in the same step.
    EXPECT_EQ(r.steps, (std::vector<std::string>{"in 2", "in 1", "in 0", "out 0", "out 1", "out 2", "in 1",
                                                 "in 0", "caught innermost", "ran 200000"}));
    EXPECT_EQ(scene.RunningRoutineCount(), 0u);
}

TEST_F(SceneTest, RoutinesInterleaveStopByHandleAndEndWithTheirOwner) {
    auto& r = scene.CreateObject("r").AddComponent<Runner>();
    int a = 0, b = 0;
    auto ha = r.StartRoutine(r.Counter(&a));
    r.StartRoutine(r.Counter(&b));
    Frames(3);
    // One count when started and one for each of three frames.
    EXPECT_EQ(a, 4);
    EXPECT_EQ(b, 4);
    // The handle stops just this routine; the other one of the same component goes on to 6.
    r.StopRoutine(ha);
    Frames(2);
    EXPECT_EQ(a, 4);
    EXPECT_EQ(b, 6);
    // Disabling the owner ends its routines, and enabling it again does not bring them back.
    r.SetEnabled(false);
    r.SetEnabled(true);
    Frames(2);
    EXPECT_EQ(b, 6);
    // Starting adds one at once, 6 to 7. After the destroy no step runs any more, not even in the
    // frame that carries it out, or the count would be 8.
    r.StartRoutine(r.Counter(&b));
    r.Object().Destroy();
    Frames(2);
    EXPECT_EQ(b, 7);
}

TEST_F(SceneTest, DelayedCallsInGameAndRealTimeDieWithTheirOwner) {
    auto& o = scene.CreateObject("o");
    auto& r = o.AddComponent<Runner>();
    int game = 0, real = 0, orphan = 0;
    // With game time stopped only the real-time call can come due: six frames are its 0.1 s. The
    // game-time call keeps its full delay and needs six more frames once time runs again.
    scene.clock.timeScale = 0;
    r.Invoke(0.1, [&] { ++game; });
    r.InvokeRealtime(0.1, [&] { ++real; });
    Frames(6);
    EXPECT_EQ(game, 0);
    EXPECT_EQ(real, 1);
    scene.clock.timeScale = 1;
    Frames(6);
    EXPECT_EQ(game, 1);
    r.Invoke(0.1, [&] { ++orphan; });
    // The call is still pending when its owner goes, and ten frames are well past its 0.1 s, so it
    // was dropped and not merely late.
    o.Destroy();
    Frames(10);
    EXPECT_EQ(orphan, 0);
}

TEST(Scenes, DestroyedOutOfOrderNeverLeaveAFreedOneCurrent) {
    auto first = std::make_unique<Scene>();
    auto second = std::make_unique<Scene>();
    first.reset();  // the older one goes first
    // The newer scene was the current one, and freeing the older one must not change that.
    EXPECT_EQ(Scene::CurrentOrNull(), second.get());
    second.reset();
    EXPECT_EQ(Scene::CurrentOrNull(), nullptr);
}

// A component torn down with its scene finds that scene as the current one, even when a newer scene runs.
TEST(Scenes, ComponentsTornDownWithTheirSceneSeeItAsCurrent) {
    struct Watcher : Behaviour<Watcher> {
        // The result goes to a variable outside the component, because the component itself is
        // gone when the test reads it.
        Scene** seen = nullptr;
        void OnDestroy() override { *seen = Scene::CurrentOrNull(); }
    };
    Scene* seen = nullptr;
    auto older = std::make_unique<Scene>();
    older->CreateObject("w").AddComponent<Watcher>().seen = &seen;
    older->Frame(1.0 / 60);
    // Becomes the current scene, so the older one has to be made current for its teardown and the
    // newer one put back afterwards.
    Scene newer;
    // Addresses as numbers: the scene is gone when they are compared.
    const auto olderScene = reinterpret_cast<std::uintptr_t>(older.get());
    older.reset();
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(seen), olderScene);
    EXPECT_EQ(Scene::CurrentOrNull(), &newer);
}

TEST_F(SceneTest, TemplatesCloneTreesAndRemapInnerReferences) {
    auto& outsider = scene.CreateObject("outsider");
    // One library for the whole program, which is why the test clears it at the end.
    auto& lib = TemplateLibrary::Instance();
    auto& proto = lib.Create("Piece");
    auto& label = proto.CreateChild("Label");
    auto& rec = label.AddComponent<Recorder>();
    auto& link = proto.AddComponent<Linker>();
    link.inside = Ref<SceneObject>(label);
    link.outside = Ref<SceneObject>(outsider);
    link.recorder = Ref<Recorder>(rec);
    proto.layer = 7;
    EXPECT_TRUE(g_calls.empty()) << "templates get no lifecycle calls";

    auto& clone = scene.Spawn(proto, nullptr, Vec3(3, 4, 0));
    auto* cl = clone.GetComponent<Linker>();
    ASSERT_NE(cl, nullptr);
    // The clone's reference leads to the clone's own label, not the template's. The outsider is no
    // part of the template, so that reference is kept as it was.
    EXPECT_EQ(cl->inside.Get(), clone.FindChild("Label"));
    EXPECT_EQ(cl->outside.Get(), &outsider);
    EXPECT_EQ(cl->recorder.Get(), clone.FindChild("Label")->GetComponent<Recorder>());
    EXPECT_EQ(clone.layer, 7);
    EXPECT_EQ(clone.GetTransform().Position(), Vec3(3, 4, 0));
    // Spawning into the scene is what starts the lifecycle: the calls come from the clone's
    // recorder alone.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));

    // A spawn copies the template as it is at that moment, so a change made after the first clone
    // shows in the second.
    rec.tag = "changed";
    auto& second = scene.Spawn(proto);
    EXPECT_EQ(second.FindChild("Label")->GetComponent<Recorder>()->tag, "changed");
    lib.Clear();
}

// Seeded games repeat only if a spawned piece's components run in the same order every time: its
// own components in the template's order, then each child's, depth first.
TEST_F(SceneTest, ASpawnedTreeUpdatesParentsBeforeChildrenInTheTemplatesOrder) {
    // Built without a scene, so adding components makes no calls and the tags are in place before
    // the spawn.
    SceneObject proto(nullptr, "Piece");
    auto tagged = [](SceneObject& o, const char* tag) { o.AddComponent<Recorder>().tag = tag; };
    tagged(proto, "a");
    tagged(proto, "b");
    SceneObject& first = proto.CreateChild("First");
    tagged(first, "c");
    tagged(first.CreateChild("Inner"), "d");
    tagged(proto.CreateChild("Second"), "e");
    scene.Spawn(proto);
    Frames(1);
    // The first frame also logs the starting calls. They are cleared so that the second frame
    // shows updates alone.
    g_calls.clear();
    Frames(1);
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"a.Update", "b.Update", "c.Update", "d.Update", "e.Update"}));
}

namespace {
struct Silent : Behaviour<Silent> {};  // no Update: the frame passes it by
// Subclasses a component directly, without Behaviour. Whether it needs updates must be found from
// this class, not from the Silent it derives from.
struct LouderSilent : Silent {
    void Update() override { g_calls.push_back("louder.Update"); }
};
// Not a Behaviour itself: InheritsUpdate below has no Update of its own and gets this one through
// its base.
struct UpdatingBase : Component {
    void Update() override { g_calls.push_back("base.Update"); }
};
struct InheritsUpdate : Behaviour<InheritsUpdate, UpdatingBase> {};
}  // namespace

// Only components with an Update are visited each frame, but every one of those is, in creation
// order: one written in the class, one inherited from a base, one a subclass adds to a component
// class that had none.
TEST_F(SceneTest, UpdateReachesEveryComponentThatHasOneInCreationOrder) {
    SceneObject& o = scene.CreateObject("o");
    o.AddComponent<Silent>();
    o.AddComponent<Recorder>().tag = "a";
    o.AddComponent<LouderSilent>();
    o.CreateChild("child").AddComponent<InheritsUpdate>();
    o.AddComponent<Silent>();
    // Asked of an instance that belongs to no object, so the answer depends on the class alone.
    EXPECT_FALSE(Silent().HasUpdate());
    Frames(1);
    g_calls.clear();
    Frames(1);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Update", "louder.Update", "base.Update"}));
}

TEST(RefRemap, AnswersTheLastPairAddedForAThingAndLeavesOthersAlone) {
    SceneObject from(nullptr, "from"), first(nullptr, "first"), last(nullptr, "last"), other(nullptr, "o");
    RefRemap remap;
    remap.Add(&from, &first);
    remap.Add(&other, &other);
    // A second pair for the same thing replaces the first, so references to from end at last.
    remap.Add(&from, &last);
    Ref<SceneObject> mapped(from), outside(last);
    // An empty reference in the list has no pair and must stay empty.
    std::vector<Ref<SceneObject>> list{Ref<SceneObject>(from), Ref<SceneObject>()};
    remap(mapped);
    remap(outside);
    remap(list);
    EXPECT_EQ(mapped.Get(), &last);
    EXPECT_EQ(outside.Get(), &last) << "a thing not in the template stays";
    EXPECT_EQ(list[0].Get(), &last);
    EXPECT_EQ(list[1].Get(), nullptr);
}

TEST_F(SceneTest, ReloadDestroysEverythingAndRebuilds) {
    int builds = 0;
    int fired = 0, counted = 0;
    Ref<SceneObject> first;
    scene.SetBuilder([&](Scene& s) {
        ++builds;
        auto& o = s.CreateObject("root");
        auto& r = o.AddComponent<Runner>();
        r.Invoke(1.0, [&] { ++fired; });
        r.StartRoutine(r.Counter(&counted));
        // Keeps the object of the first build only, to show below that the reload destroyed it.
        if (builds == 1) first = Ref<SceneObject>(o);
    });
    scene.Build();
    Frames(1);
    scene.Reload();
    Frames(1);
    EXPECT_EQ(builds, 2);
    EXPECT_FALSE(first);
    ASSERT_NE(scene.Find("root"), nullptr);
    // Each build adds one call and one endless routine. A count of one after two builds means that
    // those of the first went with their owner.
    EXPECT_EQ(scene.PendingInvokeCount(), 1u);
    EXPECT_EQ(scene.RunningRoutineCount(), 1u);
}

// The same seed must give the same hundred numbers. The upper limit is not included, so Range(0,
// 7) yields 0 to 6, and an empty range such as (5, 5) returns its lower limit.
TEST(Random, SeededSourceRepeatsAndStaysInRange) {
    Random::Seed(42);
    std::vector<int> a;
    for (int i = 0; i < 100; ++i) a.push_back(Random::Range(0, 7));
    Random::Seed(42);
    for (int i = 0; i < 100; ++i) {
        int v = Random::Range(0, 7);
        EXPECT_EQ(v, a[i]);
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 7);
    }
    EXPECT_EQ(Random::Range(5, 5), 5);
}

TEST(Log, CaptureKeepsLines) {
    Log::BeginCapture();
    Log::Line("board size: 33");
    EXPECT_TRUE(Log::Contains("board size"));
    auto lines = Log::EndCapture();
    EXPECT_EQ(lines, (std::vector<std::string>{"board size: 33"}));
}

namespace {
// One routine for each kind of wait and nothing else in it, so the time until due comes from that
// wait alone.
struct Waiter : Behaviour<Waiter> {
    Routine Game(double s) { co_await Seconds(s); }
    Routine Real(double s) { co_await RealSeconds(s); }
    Routine Frame() { co_await NextFrame(); }
    // The condition is not met in any frame. As nobody can tell when it will be, the scene has to
    // look again each frame, which is why the expected time is 0.
    Routine Condition() {
        co_await WaitUntil([] { return false; });
    }
};
}  // namespace

// What a resting window may wait for: the soonest scheduled thing, in real seconds.
TEST(SceneSchedule, SecondsUntilDueIsTheSoonestScheduledWork) {
    // Infinity stands for nothing scheduled: no amount of waiting brings work.
    constexpr double kNever = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        float timeScale;
        std::function<void(Waiter&)> schedule;
        double expected;
    };
    const std::vector<Case> cases = {
        {"nothing", 1, [](Waiter&) {}, kNever},
        {"delayed call", 1, [](Waiter& w) { w.Invoke(2.0, [] {}); }, 2.0},
        {"delayed call at half speed", 0.5f, [](Waiter& w) { w.Invoke(2.0, [] {}); }, 4.0},
        {"delayed call, game time stopped", 0, [](Waiter& w) { w.Invoke(2.0, [] {}); }, kNever},
        {"real-time call, game time stopped", 0, [](Waiter& w) { w.InvokeRealtime(2.0, [] {}); }, 2.0},
        {"the sooner of two", 1,
         [](Waiter& w) {
             w.Invoke(3.0, [] {});
             w.StartRoutine(w.Game(1.5));
         },
         1.5},
        {"real-time routine", 1, [](Waiter& w) { w.StartRoutine(w.Real(0.25)); }, 0.25},
        {"routine waiting a frame", 1, [](Waiter& w) { w.StartRoutine(w.Frame()); }, 0},
        {"routine waiting a condition", 1, [](Waiter& w) { w.StartRoutine(w.Condition()); }, 0},
        {"delayed destroy", 1, [](Waiter& w) { w.Object().Destroy(5); }, 5.0},
        {"a wait said", 1, [](Waiter& w) { w.GetScene()->WaitingFor(2.0); }, 2.0},
        {"a wait said at half speed", 0.5f, [](Waiter& w) { w.GetScene()->WaitingFor(2.0); }, 4.0},
        {"a real-time wait said, game time stopped", 0,
         [](Waiter& w) { w.GetScene()->WaitingFor(0.5, true); }, 0.5},
        {"the soonest of the waits said", 1,
         [](Waiter& w) {
             w.GetScene()->WaitingFor(3.0);
             w.GetScene()->WaitingFor(1.0, true);
             w.GetScene()->WaitingFor(2.0);
         },
         1.0},
        {"work said for the next frame", 1, [](Waiter& w) { w.GetScene()->WaitingFor(0); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene;
        // The time scale turns game delays into real ones: 2 s at half speed are due in 2 / 0.5 =
        // 4 s, and at scale 0 not at all.
        scene.clock.timeScale = c.timeScale;
        auto& waiter = scene.CreateObject("w").AddComponent<Waiter>();
        scene.Frame(kStep);  // started
        // Scheduling comes after the frame for two reasons: a component still to start would make
        // the answer 0, and a wait said with WaitingFor lasts only until the next frame.
        c.schedule(waiter);
        EXPECT_DOUBLE_EQ(scene.SecondsUntilDue(), c.expected);
    }
    Scene scene;
    scene.CreateObject("fresh").AddComponent<Waiter>();
    EXPECT_EQ(scene.SecondsUntilDue(), 0) << "a component still to start";
    SceneObject& hidden = scene.CreateObject("hidden");
    hidden.SetActive(false);
    hidden.AddComponent<Waiter>();
    scene.Frame(kStep);
    EXPECT_EQ(scene.SecondsUntilDue(), std::numeric_limits<double>::infinity())
        << "one on an inactive object starts only when it is shown";
    // Showing the object makes its component due to start, so the rest ends at once.
    hidden.SetActive(true);
    EXPECT_EQ(scene.SecondsUntilDue(), 0);
    scene.Frame(kStep);
    scene.WaitingFor(1.0);
    EXPECT_DOUBLE_EQ(scene.SecondsUntilDue(), 1.0);
    scene.Frame(kStep);
    EXPECT_EQ(scene.SecondsUntilDue(), kNever) << "a wait is said again in each frame it lasts";
    // A reload is only requested here and carried out later, so it counts as work due now.
    scene.Reload();
    EXPECT_EQ(scene.SecondsUntilDue(), 0) << "a reload";
}
