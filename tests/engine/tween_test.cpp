/*
 * These tests drive tweens and sequences through a real Scene at a fixed step and compare the
 * animated values, the callback counts and the callback order with figures worked out by frame. A
 * test builds a tween from a getter, a setter, an end value and a duration, runs some frames, and
 * then looks at the value and the handle. Midway values are compared with a tolerance, while
 * values at the end are mostly compared exactly, because a finished tween must land on its end.
 * Many tests stop one frame short of an event and then run one more, so a shift of a single frame
 * in the timing makes them fail.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/tween/ease.h"
#include "engine/tween/sequence.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_manager.h"

using namespace engine;
namespace tw = engine::tween;

namespace {
// Sixty steps make one second, so frame counts below read as sixtieths: 15 frames are 0.25 s, 30
// are 0.5 s and 90 are 1.5 s.
constexpr double kStep = 1.0 / 60.0;
// Meant for values caught midway, where rounding of the summed steps shows.
constexpr float kNear = 1e-4f;

// GoogleTest builds a new fixture for each test, so the scene, the counters and the log start out
// fresh. The order of the members matters: owner is created by scene and must be declared after
// it.
struct TweenTest : ::testing::Test {
    Scene scene;
    SceneObject& owner = scene.CreateObject("owner");
    float value = 0;
    int completes = 0;
    std::vector<std::string> log;

    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Frame(kStep);
    }
    // value 0 -> end over duration, counting completions.
    tw::Tween ValueTween(float end, float duration, tw::Ease ease = tw::Ease::Linear) {
        // The ease is set explicitly, Linear unless asked otherwise, because the engine's default
        // is OutQuad. With Linear the expected value is simply the end times the share of the
        // duration that has passed.
        return tw::To(
                   owner, [this] { return value; }, [this](float v) { value = v; }, end, duration)
            .SetEase(ease)
            .OnComplete([this] { ++completes; });
    }
    std::function<void()> Note(std::string text) {
        // The text is captured by copy, since the callback runs long after the argument is gone.
        return [this, text] { log.push_back(text); };
    }
};

void ExpectVec3Near(Vec3 a, Vec3 b, float tolerance = kNear) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// Makes a tween of its own object in its first Update.
struct Starter : Behaviour<Starter> {
    // Must be set before the first frame, because Update reads through it.
    float* out = nullptr;
    bool started = false;
    void Update() override {
        if (started) return;
        // Set before the tween is made, so that later Updates return early and do not start a
        // second one.
        started = true;
        // The local copy lets the lambdas capture the target pointer itself, so they do not depend
        // on this component.
        float* v = out;
        tw::To(
            Object(), [v] { return *v; }, [v](float x) { *v = x; }, 1.f, 1.f)
            .SetEase(tw::Ease::Linear);
    }
};
}  // namespace

// --- eases ----------------------------------------------------------------------------------------------

TEST(TweenEase, EveryCurveRunsFromZeroToOne) {
    // Walks the enumerators by number, so it covers what lies between Linear and InOutBounce. A
    // new curve belongs inside that range, or this test does not reach it.
    for (int e = static_cast<int>(tw::Ease::Linear); e <= static_cast<int>(tw::Ease::InOutBounce); ++e) {
        SCOPED_TRACE(e);
        EXPECT_NEAR(tw::Evaluate(static_cast<tw::Ease>(e), 0.f), 0.f, 1e-6f);
        EXPECT_NEAR(tw::Evaluate(static_cast<tw::Ease>(e), 1.f), 1.f, 1e-6f);
    }
}

TEST(TweenEase, CurvesMatchTheirDefinitions) {
    struct Case {
        tw::Ease ease;
        float t;
        float expected;
    };
    const float c1 = tw::kBackOvershoot;
    // The expected numbers come from the usual formulas. InOutQuad at 0.25 is 2 * 0.25^2 = 0.125;
    // InExpo at 0.5 is 2^(10 * 0.5 - 10) = 2^-5 = 0.03125; OutBounce at 0.2 is still on its first
    // parabola, 7.5625 * 0.2^2. Most Out cases mirror their In curve as 1 - In(1 - t).
    const Case cases[] = {
        {tw::Ease::Linear, 0.3f, 0.3f},
        {tw::Ease::OutQuad, 0.5f, 0.75f},
        {tw::Ease::InQuad, 0.5f, 0.25f},
        {tw::Ease::InOutQuad, 0.25f, 0.125f},
        {tw::Ease::InOutQuad, 0.75f, 0.875f},
        {tw::Ease::InCubic, 0.5f, 0.125f},
        {tw::Ease::OutCubic, 0.5f, 0.875f},
        {tw::Ease::InOutCubic, 0.25f, 0.0625f},
        {tw::Ease::InQuart, 0.5f, 0.0625f},
        {tw::Ease::OutQuint, 0.5f, 1 - 0.03125f},
        {tw::Ease::InOutQuint, 0.75f, 1 - 16 * std::pow(0.25f, 5.f)},
        {tw::Ease::InSine, 0.5f, 1 - std::cos(kPi / 4)},
        {tw::Ease::OutSine, 0.5f, std::sin(kPi / 4)},
        {tw::Ease::InOutSine, 0.5f, 0.5f},
        {tw::Ease::InExpo, 0.5f, 0.03125f},
        {tw::Ease::OutExpo, 0.5f, 1 - 0.03125f},
        {tw::Ease::InOutExpo, 0.25f, 0.015625f},
        {tw::Ease::InCirc, 0.5f, 1 - std::sqrt(0.75f)},
        {tw::Ease::OutCirc, 0.5f, std::sqrt(0.75f)},
        {tw::Ease::InBack, 0.5f, (c1 + 1) * 0.125f - c1 * 0.25f},
        {tw::Ease::OutBack, 0.5f, 1 - ((c1 + 1) * 0.125f - c1 * 0.25f)},
        {tw::Ease::InOutBack, 0.5f, 0.5f},
        {tw::Ease::OutElastic, 0.5f, 1.015625f},  // 2^-5 * sin(150 degrees) + 1
        {tw::Ease::InElastic, 0.5f, -0.015625f},
        {tw::Ease::OutBounce, 0.5f, 0.765625f},
        {tw::Ease::OutBounce, 0.2f, 7.5625f * 0.04f},
        {tw::Ease::InBounce, 0.5f, 1 - 0.765625f},
        {tw::Ease::InOutBounce, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        EXPECT_NEAR(tw::Evaluate(c.ease, c.t), c.expected, 1e-5f);
    }
    // Pinned because tests below leave the ease unset and work out their midway values from
    // OutQuad, which is 0.75 at half time.
    EXPECT_EQ(tw::kDefaultEase, tw::Ease::OutQuad);
    // Back overshoots below zero early on; Elastic overshoots past one.
    EXPECT_LT(tw::Evaluate(tw::Ease::InBack, 0.2f), 0.f);
    EXPECT_GT(tw::Evaluate(tw::Ease::OutBack, 0.8f), 1.f);
}

// --- single tweens --------------------------------------------------------------------------------------

TEST_F(TweenTest, ValueTypesReachTheirEndAtExactlyTheDuration) {
    // Each type starts from a different value, so the midway checks also prove that the start is
    // added in: OutQuad gives 0.75 at half time, so v3.x is 1 + 2 * 0.75 = 2.5 and the alpha falls
    // from 1 to 0.25.
    Vec2 v2{};
    Vec3 v3{1, 1, 1};
    Color color = Color::Black();
    auto f = ValueTween(2.f, 1.f, tw::Ease::OutQuad);
    auto a = tw::To(
        owner, [&] { return v2; }, [&](Vec2 v) { v2 = v; }, Vec2{4, -2}, 1.f);
    auto b = tw::To(
        owner, [&] { return v3; }, [&](const Vec3& v) { v3 = v; }, Vec3{3, 5, 7}, 1.f);
    auto c = tw::To(
        owner, [&] { return color; }, [&](Color v) { color = v; }, Color{1, 0.5f, 0.25f, 0.f}, 1.f);

    Frames(30);  // half way, default OutQuad on all but the first (which asked for it)
    EXPECT_NEAR(value, 1.5f, kNear);
    EXPECT_NEAR(v2.x, 3.f, kNear);
    ExpectVec3Near(v3, {2.5f, 4.f, 5.5f});
    EXPECT_NEAR(color.g, 0.375f, kNear);
    EXPECT_NEAR(color.a, 0.25f, kNear);

    // Frame 59 of 60: a tween that ended a frame early would be caught here.
    Frames(29);
    EXPECT_LT(value, 2.f);
    EXPECT_TRUE(f.IsActive());
    EXPECT_EQ(completes, 0);

    // The sixtieth step has to count as the full second, whatever rounding the sum of the steps
    // carries, and the values must then equal their ends exactly.
    Frames(1);
    EXPECT_EQ(value, 2.f);
    EXPECT_EQ(v2, (Vec2{4, -2}));
    EXPECT_EQ(v3, (Vec3{3, 5, 7}));
    EXPECT_EQ(color, (Color{1, 0.5f, 0.25f, 0.f}));
    EXPECT_EQ(completes, 1);
    for (auto* t : {&f, &a, &b, &c}) EXPECT_FALSE(t->IsActive());

    // A finished tween must not call its setter again, so a value written from outside stays.
    value = 9;
    Frames(10);
    EXPECT_EQ(value, 9.f);
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, DelayWaitsAndTheStartValueIsReadWhenTheTweenStarts) {
    int updates = 0;
    auto t = ValueTween(10.f, 1.f).SetDelay(0.5f).OnUpdate([&] { ++updates; });
    // 20 frames are 0.33 s, still inside the 0.5 s delay: nothing is written and OnUpdate stays
    // silent, yet the tween counts as playing.
    Frames(20);
    EXPECT_EQ(value, 0.f);
    EXPECT_EQ(updates, 0);
    EXPECT_TRUE(t.IsPlaying());
    value = 4;  // moved by someone else during the delay: the tween starts from here
    // Ten frames use up the delay and thirty are half of the second after it. Starting from 4,
    // half way to 10 is 7; a start value read when the tween was made would have given 5.
    Frames(10 + 30);
    EXPECT_NEAR(value, 7.f, kNear);
    Frames(29);
    EXPECT_EQ(completes, 0);
    Frames(1);
    EXPECT_EQ(value, 10.f);
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, TweenMadeDuringUpdateMovesInThatFramesTweenPhase) {
    float v = 0;
    auto& o = scene.CreateObject("starter");
    // The pointer is handed over before the first frame, which is when Starter uses it.
    o.AddComponent<Starter>().out = &v;
    Frames(1);
    // One full step has already been applied, so tweens advance after the components' Update
    // within the same frame.
    EXPECT_NEAR(v, 1.f / 60, kNear);
    Frames(59);
    EXPECT_EQ(v, 1.f);
}

TEST_F(TweenTest, FiniteLoopsRestartAndYoyo) {
    struct Case {
        tw::LoopType type;
        int loops;
        int frames;
        float expected;
        bool active;
    };
    // 90 frames are 1.5 cycles, so Restart is half way up its second run. For Yoyo 75 frames are
    // 1.25 cycles: the second run goes back down and stands at 0.75. An even number of Yoyo loops
    // ends at the start value, an odd number at the end value.
    const Case cases[] = {
        {tw::LoopType::Restart, 3, 90, 0.5f, true}, {tw::LoopType::Restart, 3, 180, 1.f, false},
        {tw::LoopType::Yoyo, 2, 75, 0.75f, true},   {tw::LoopType::Yoyo, 2, 120, 0.f, false},
        {tw::LoopType::Yoyo, 3, 180, 1.f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        value = 0;
        completes = 0;
        auto t = ValueTween(1.f, 1.f).SetLoops(c.loops, c.type);
        Frames(c.frames);
        EXPECT_NEAR(value, c.expected, kNear);
        EXPECT_EQ(t.IsActive(), c.active);
        EXPECT_EQ(completes, c.active ? 0 : 1);
        // Ends the cases that are still running; otherwise their setters would keep writing into
        // value during the next case.
        t.Kill();
    }
}

// --- ending a tween -------------------------------------------------------------------------------------

TEST_F(TweenTest, KillCompleteAndKillWithComplete) {
    enum class How { Kill, KillComplete, Complete };
    struct Case {
        How how;
        float value;
        int completes;
    };
    // 30 frames of OutQuad leave the value at 0.75. A plain Kill keeps it there without a
    // callback, while the other two jump to the end and report completion once.
    const Case cases[] = {{How::Kill, 0.75f, 0}, {How::KillComplete, 1.f, 1}, {How::Complete, 1.f, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.how));
        value = 0;
        completes = 0;
        auto t = ValueTween(1.f, 1.f, tw::Ease::OutQuad);
        Frames(30);
        if (c.how == How::Kill) t.Kill();
        if (c.how == How::KillComplete) t.Kill(true);
        if (c.how == How::Complete) t.Complete();
        EXPECT_NEAR(value, c.value, kNear);
        EXPECT_EQ(completes, c.completes);
        EXPECT_FALSE(t.IsActive());
        // Nothing more happens: no further moves, no second completion.
        t.Complete();
        // With its argument true, Kill would complete a live tween, so it has to do nothing on one
        // that has already ended.
        t.Kill(true);
        Frames(40);
        EXPECT_NEAR(value, c.value, kNear);
        EXPECT_EQ(completes, c.completes);
    }
}

TEST_F(TweenTest, CompletingATweenStillInItsDelayReadsItsStartFirst) {
    value = 3;
    auto t = ValueTween(5.f, 1.f).SetDelay(1.f).OnUpdate([&] { log.push_back(std::to_string(value)); });
    Frames(10);
    // Ten frames are well inside the one-second delay, so the tween has not started when it is
    // told to finish; it still lands on its end and fires OnComplete once.
    t.Complete();
    EXPECT_EQ(value, 5.f);
    EXPECT_EQ(completes, 1);
    t.Rewind();  // finished: nothing to rewind
    EXPECT_EQ(value, 5.f);
}

TEST_F(TweenTest, InfiniteTweenCompletesAtTheEndOfItsCurrentCycle) {
    struct Case {
        tw::LoopType type;
        int frames;
        float midway;
        float end;
    };
    // Cycles are counted from zero, and under Yoyo the odd ones run backwards. 90 frames are 1.5
    // cycles, so cycle 1 is on its way down and completing it lands on 0.
    const Case cases[] = {
        {tw::LoopType::Restart, 150, 0.5f, 1.f},
        {tw::LoopType::Yoyo, 150, 0.5f, 1.f},  // cycle 2 runs forwards
        {tw::LoopType::Yoyo, 90, 0.5f, 0.f},   // cycle 1 runs back to the start
        {tw::LoopType::Yoyo, 600, 0.f, 0.f},   // ten cycles in: the end of cycle 10 (forwards) is reached
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        value = 0;
        completes = 0;
        auto t = ValueTween(1.f, 1.f).SetLoops(-1, c.type);
        Frames(c.frames);
        EXPECT_TRUE(t.IsActive());
        EXPECT_NEAR(value, c.midway, kNear);
        t.Complete();
        // After 600 frames exactly ten cycles have passed and cycle 10 is about to run forwards
        // from 0, so completing lands on 1. The condition picks that row out of the table, whose
        // end field holds 0.
        EXPECT_NEAR(value, c.end == 0.f && c.frames == 600 ? 1.f : c.end, kNear);
        EXPECT_EQ(completes, 1);
        EXPECT_FALSE(t.IsActive());
        Frames(5);
        EXPECT_EQ(completes, 1);
    }
}

TEST_F(TweenTest, RewindGoesBackToTheStartPausedAndPlayRunsAgain) {
    auto& t = owner.GetTransform();
    // A start other than the origin shows that Rewind restores the start value and not zero.
    t.localPosition = {1, 1, 0};
    auto move = tw::MoveLocal(t, {3, 1, 0}, 1.f).SetEase(tw::Ease::Linear).OnComplete([&] { ++completes; });
    Frames(30);
    ExpectVec3Near(t.localPosition, {2, 1, 0});
    // Rewind writes the start value at once, without waiting for a frame, and leaves the tween
    // alive but paused.
    move.Rewind();
    EXPECT_EQ(t.localPosition, (Vec3{1, 1, 0}));
    EXPECT_TRUE(move.IsActive());
    EXPECT_FALSE(move.IsPlaying());
    Frames(30);
    EXPECT_EQ(t.localPosition, (Vec3{1, 1, 0}));
    move.Play();
    // A full second is needed again because Rewind also reset the elapsed time; had it been kept,
    // the tween would have ended after 30 frames.
    Frames(60);
    EXPECT_EQ(t.localPosition, (Vec3{3, 1, 0}));
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, PausedTweenHoldsAndPlayIsHarmless) {
    auto t = ValueTween(1.f, 1.f).Play();
    Frames(30);
    t.Pause();
    // Frames spent paused do not count towards the duration, so the 30 frames after Play are
    // exactly the missing half.
    const float held = value;
    Frames(30);
    EXPECT_EQ(value, held);
    EXPECT_TRUE(t.IsActive());
    t.Play().Play();
    Frames(30);
    EXPECT_EQ(value, 1.f);
}

TEST_F(TweenTest, EmptyAndFinishedHandlesIgnoreEveryCall) {
    tw::Tween none;
    tw::Sequence noSequence;
    // Both handle types go through their common base, so one loop covers the calls they share.
    for (tw::HandleBase* h : std::initializer_list<tw::HandleBase*>{&none, &noSequence}) {
        EXPECT_FALSE(h->IsActive());
        EXPECT_FALSE(h->IsPlaying());
        h->Kill();
        h->Kill(true);
        h->Complete();
        h->Rewind();
    }
    none.Pause().Play().SetDelay(1).SetEase(tw::Ease::InBack).SetLoops(-1).OnComplete([&] { ++completes; });
    EXPECT_EQ(noSequence.Duration(), 0.f);

    // Adding to an empty sequence leaves the tween to run on its own.
    auto lone = ValueTween(1.f, 0.5f);
    // A default handle refers to no sequence, so it cannot take the tween over, and the chained
    // calls must still return a handle that can be called.
    noSequence.Append(lone).AppendCallback(Note("never")).SetLoops(3).Play();
    Frames(30);
    EXPECT_EQ(value, 1.f);
    EXPECT_EQ(completes, 1);
    EXPECT_TRUE(log.empty());

    // Adding ten instead of one would make a wrongly accepted callback stand out in the count.
    lone.Pause().SetLoops(-1).OnComplete([&] { completes += 10; }).Complete();
    lone.Kill(true);
    EXPECT_FALSE(lone.IsActive());
    EXPECT_EQ(completes, 1);
}

// --- owners, reloads and time ---------------------------------------------------------------------------

TEST_F(TweenTest, DestroyedOwnerKillsWithoutCallbacks) {
    struct Case {
        const char* name;
        int framesBeforeDestroy;
    };
    // The move (0.5 s delay plus 1 s), the delayed call and the sequence are all due at 1.5 s,
    // which is frame 90. Destroying after 89 frames hits the last moment before they finish.
    const Case cases[] = {{"during the delay", 10}, {"midway", 40}, {"the frame it would end", 89}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& doomed = scene.CreateObject("doomed");
        Vec3 before{};
        int calls = 0;
        auto t = tw::Move(doomed.GetTransform(), {5, 5, 0}, 1.f)
                     .SetDelay(0.5f)
                     .OnUpdate([&] { ++calls; })
                     .OnComplete([&] { ++calls; });
        auto delayed = tw::DelayedCall(doomed, 1.5f, [&] { ++calls; });
        auto seq = tw::Sequence(doomed).AppendInterval(1.5f).AppendCallback([&] { ++calls; }).OnComplete([&] {
            ++calls;
        });
        Frames(c.framesBeforeDestroy);
        // OnUpdate has already run in the later cases, so the check is that the count stops
        // growing and not that it is zero.
        const int callsBefore = calls;
        before = doomed.GetTransform().localPosition;
        doomed.Destroy();
        EXPECT_FALSE(t.IsActive());
        EXPECT_FALSE(delayed.IsActive());
        EXPECT_FALSE(seq.IsActive());
        // Read before another frame runs: destroying the owner must not push the move to its end.
        EXPECT_EQ(doomed.GetTransform().localPosition, before);
        Frames(120);
        EXPECT_EQ(calls, callsBefore);
        t.Complete();
        delayed.Kill(true);
        seq.Complete();
        EXPECT_EQ(calls, callsBefore);
    }
    // Tweens of destroyed owners must also leave the manager's list, not merely go quiet.
    EXPECT_EQ(scene.System<tw::TweenManager>().ActiveCount(), 0u);
}

TEST_F(TweenTest, SequenceSkipsATweenWhoseOwnObjectIsDestroyed) {
    auto& piece = scene.CreateObject("piece");
    auto& other = scene.CreateObject("other");
    // The sequence belongs to owner, while each move belongs to its own object. Destroying piece
    // therefore takes away one element and leaves the sequence running.
    auto seq = tw::Sequence(owner)
                   .Append(tw::Move(piece.GetTransform(), {1, 0, 0}, 1.f).OnComplete(Note("piece")))
                   .Join(tw::Move(other.GetTransform(), {0, 2, 0}, 1.f).SetEase(tw::Ease::Linear))
                   .OnComplete(Note("sequence"));
    Frames(20);
    piece.Destroy();
    Frames(10);  // the piece is gone for good now; the sequence must not touch it
    EXPECT_TRUE(seq.IsActive());
    EXPECT_NEAR(other.GetTransform().localPosition.y, 1.f, kNear);
    Frames(30);
    EXPECT_EQ(other.GetTransform().localPosition, (Vec3{0, 2, 0}));
    // The destroyed element does not report completion, but the sequence still keeps its full
    // second and then reports its own.
    EXPECT_EQ(log, (std::vector<std::string>{"sequence"}));
}

TEST(TweenReload, ReloadDropsPendingTweensAndDelayedCallsSilently) {
    Scene scene;
    int builds = 0;
    std::vector<std::string> fired;
    float value = 0;
    // The builder runs for Build and again for Reload, so the same three timed things exist once
    // per build.
    scene.SetBuilder([&](Scene& s) {
        // Captured by value in the callbacks below, so that each one reports the build it was made
        // in; a reference would also dangle once the builder returns.
        const int build = ++builds;
        auto& o = s.CreateObject("root");
        auto& child = s.CreateObject("child", &o);
        tw::To(
            o, [&] { return value; }, [&](float v) { value = v; }, 1.f, 1.f)
            .OnComplete([&, build] { fired.push_back("tween " + std::to_string(build)); });
        tw::DelayedCall(child, 0.5f, [&, build] { fired.push_back("call " + std::to_string(build)); });
        tw::Sequence(o).AppendInterval(0.75f).AppendCallback(
            [&, build] { fired.push_back("sequence " + std::to_string(build)); });
    });
    scene.Build();
    for (int i = 0; i < 20; ++i) scene.Frame(kStep);
    scene.Reload();
    scene.Frame(kStep);
    // The reload came after 20 frames, 0.33 s, before any of the first build's callbacks was due.
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(scene.System<tw::TweenManager>().ActiveCount(), 3u);
    for (int i = 0; i < 60; ++i) scene.Frame(kStep);
    // Order of due time within the second build: 0.5 s, 0.75 s and 1 s. An entry ending in 1 would
    // mean that something outlived the reload.
    EXPECT_EQ(fired, (std::vector<std::string>{"call 2", "sequence 2", "tween 2"}));
}

TEST_F(TweenTest, UnscaledTweensRunWhileGameTimeStands) {
    float scaled = 0, unscaled = 0;
    int realCalls = 0, gameCalls = 0;
    // Left on game time, as a contrast to the next tween, which SetUpdate moves to unscaled time.
    auto a = tw::To(
        owner, [&] { return scaled; }, [&](float v) { scaled = v; }, 1.f, 1.f);
    auto b = tw::To(
                 owner, [&] { return unscaled; }, [&](float v) { unscaled = v; }, 1.f, 1.f)
                 .SetUpdate();
    tw::DelayedCall(owner, 0.5f, [&] { ++realCalls; });
    // Delayed calls follow real time by default; the last argument, false, puts this one on game
    // time.
    tw::DelayedCall(
        owner, 0.5f, [&] { ++gameCalls; }, false);
    auto seq = tw::Sequence(owner).AppendInterval(0.5f).AppendCallback(Note("real")).SetUpdate(true);
    scene.clock.timeScale = 0;
    Frames(60);
    EXPECT_EQ(scaled, 0.f);
    EXPECT_TRUE(a.IsActive());
    EXPECT_EQ(unscaled, 1.f);
    EXPECT_FALSE(b.IsActive());
    EXPECT_EQ(realCalls, 1);
    EXPECT_EQ(gameCalls, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"real"}));

    // At double speed 30 frames are 0.5 s of real time but 1 s of game time, which is exactly the
    // length of the tween that had been standing still.
    scene.clock.timeScale = 2;
    Frames(30);
    EXPECT_EQ(scaled, 1.f);
    EXPECT_EQ(gameCalls, 1);
}

// --- sequences ------------------------------------------------------------------------------------------

TEST_F(TweenTest, SequenceTimelineOfAppendJoinInsertAndInterval) {
    Vec3 p{};
    float w = 0;
    // Builds a linear tween of one component of p. The member pointer is captured by value because
    // the helper returns before the tween runs.
    auto axis = [&](float Vec3::*field, float end, float duration) {
        return tw::To(
                   owner, [&p, field] { return p.*field; }, [&p, field](float v) { p.*field = v; }, end,
                   duration)
            .SetEase(tw::Ease::Linear);
    };
    // Append places an element at the current end, Join starts it together with the element
    // appended last, and Insert uses an absolute time.
    auto seq = tw::Sequence(owner)
                   .Append(axis(&Vec3::x, 1, 1))   // x: 0 .. 1
                   .Join(axis(&Vec3::y, 1, 0.5f))  // y: 0 .. 0.5
                   .AppendInterval(0.5f)           // 1 .. 1.5
                   .Append(axis(&Vec3::z, 1, 1))   // z: 1.5 .. 2.5
                   .Insert(0.25f, tw::To(
                                      owner, [&] { return w; }, [&](float v) { w = v; }, 1.f, 0.5f)
                                      .SetEase(tw::Ease::Linear))  // w: 0.25 .. 0.75
                   .InsertCallback(1.f, Note("at 1"))
                   .AppendCallback(Note("at end"))
                   .OnComplete(Note("complete"));
    // 1 for x, 0.5 for the gap and 1 for z. The joined and inserted elements end before 2.5 s and
    // so add nothing.
    EXPECT_NEAR(seq.Duration(), 2.5f, 1e-6f);

    // At 0.25 s y is already half way because it lasts half as long as x, and w is only just
    // starting.
    Frames(15);
    EXPECT_NEAR(p.x, 0.25f, kNear);
    EXPECT_NEAR(p.y, 0.5f, kNear);
    EXPECT_NEAR(w, 0.f, kNear);
    Frames(15);
    EXPECT_NEAR(p.y, 1.f, kNear);
    EXPECT_NEAR(w, 0.5f, kNear);
    // Frame 59: w ended at 0.75 s, and the callback at 1 s must not have fired yet.
    Frames(29);
    EXPECT_EQ(w, 1.f);
    EXPECT_TRUE(log.empty());
    Frames(1);
    EXPECT_EQ(p.x, 1.f);
    EXPECT_EQ(log, (std::vector<std::string>{"at 1"}));
    Frames(20);
    p.z = 5;  // z starts at 1.5 and reads its start value then
    Frames(40);
    // 120 frames are 2 s, the middle of z's second. It started from the 5 written before 1.5 s,
    // and half way from 5 to 1 is 3.
    EXPECT_NEAR(p.z, 3.f, kNear);
    Frames(29);
    EXPECT_TRUE(seq.IsActive());
    Frames(1);
    EXPECT_EQ(p, (Vec3{1, 1, 1}));
    EXPECT_EQ(log, (std::vector<std::string>{"at 1", "at end", "complete"}));
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenTest, SequencedTweensReadTheValueTheElementBeforeLeft) {
    auto& t = owner.GetTransform();
    auto seq = tw::Sequence(owner)
                   .Append(tw::ScaleY(t, 0.5f, 0.25f))
                   .Append(tw::ScaleX(t, 0.5f, 0.25f))
                   .Append(tw::ScaleY(t, 1.f, 0.25f).SetEase(tw::Ease::Linear))
                   .Append(tw::ScaleX(t, 1.f, 0.25f))
                   .Insert(0, tw::Move(t, {2, 0, 0}, 1.f).SetEase(tw::Ease::Linear));
    Frames(15);  // ScaleX starts here, reading x = 1
    // The ScaleX that is starting must leave y alone. Had it stored a whole scale vector when it
    // was made, it would put y back to 1.
    ExpectVec3Near(t.localScale, {1, 0.5f, 1});
    Frames(15);  // the second ScaleY starts here, reading y = 0.5
    ExpectVec3Near(t.localScale, {0.5f, 0.5f, 1});
    ExpectVec3Near(t.localPosition, {1, 0, 0});
    Frames(8);
    // Linear, 8 of the 15 frames in 0.25 s, from 0.5 towards 1.
    EXPECT_NEAR(t.localScale.y, 0.5f + 0.5f * 8 / 15, kNear);
    Frames(22);
    EXPECT_EQ(t.localScale, (Vec3{1, 1, 1}));
    EXPECT_EQ(t.localPosition, (Vec3{2, 0, 0}));
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenTest, SequenceDelayAndFiniteLoopsReplayFromTheFirstStartValues) {
    int cycles = 0;
    auto seq = tw::Sequence(owner)
                   .Append(ValueTween(1.f, 0.5f))
                   .AppendCallback([&] { ++cycles; })
                   .SetLoops(3)
                   .SetDelay(0.5f)
                   .OnComplete(Note("complete"));
    // The 0.5 s delay takes 30 frames, so nothing has moved after 29. It applies once before the
    // first cycle and not between cycles: the whole run is 30 + 3 * 30 = 120 frames.
    Frames(29);
    EXPECT_EQ(value, 0.f);
    Frames(16);
    EXPECT_NEAR(value, 0.5f, kNear);
    // Frame 75. If the element read its start again in the second cycle, it would find the 1 left
    // by the first and the value would not move.
    Frames(30);  // second cycle, half way: back from 0, not from 1
    EXPECT_NEAR(value, 0.5f, kNear);
    EXPECT_EQ(cycles, 1);
    Frames(44);
    EXPECT_EQ(cycles, 2);
    EXPECT_TRUE(log.empty());
    Frames(1);
    EXPECT_EQ(value, 1.f);
    EXPECT_EQ(cycles, 3);
    EXPECT_EQ(completes, 3);  // the inner tween's OnComplete runs every cycle
    EXPECT_EQ(log, (std::vector<std::string>{"complete"}));
}

TEST_F(TweenTest, InfiniteSequenceEndsAtTheEndOfItsCurrentCycle) {
    for (bool viaKill : {false, true}) {
        SCOPED_TRACE(viaKill);
        value = 0;
        completes = 0;
        int cycles = 0, seqCompletes = 0;
        // One cycle is 1.5 s: a one-second tween, the counting callback, then half a second of
        // rest.
        auto seq = tw::Sequence(owner)
                       .Append(ValueTween(1.f, 1.f))
                       .AppendCallback([&] { ++cycles; })
                       .AppendInterval(0.5f)
                       .SetLoops(-1)
                       .OnComplete([&] { ++seqCompletes; });
        // The tenth cycle ends on the last of these 900 frames, so the next 30 belong to the
        // eleventh and bring its tween half way.
        Frames(60 * 15);  // ten cycles of 1.5 s
        EXPECT_EQ(cycles, 10);
        Frames(30);
        EXPECT_NEAR(value, 0.5f, kNear);
        EXPECT_TRUE(seq.IsActive());
        // Both ways of ending must behave alike: finish the current cycle, run the callback still
        // ahead in it, then fire the sequence's OnComplete once.
        if (viaKill) {
            seq.Kill(true);
        } else {
            seq.Complete();
        }
        EXPECT_EQ(value, 1.f);
        EXPECT_EQ(cycles, 11);
        EXPECT_EQ(completes, 11);
        EXPECT_EQ(seqCompletes, 1);
        EXPECT_FALSE(seq.IsActive());
        Frames(120);
        EXPECT_EQ(cycles, 11);
        EXPECT_EQ(seqCompletes, 1);
    }
}

TEST_F(TweenTest, VeryShortLoopingSequencesNeverHoldUpAFrame) {
    int tiny = 0, tinyFinite = 0, nothing = 0;
    // A 0.1 s frame holds 1000 cycles of 0.1 ms, and a cycle of 1e-7 s would mean a million. These
    // sequences check that the work done in one frame stays bounded.
    auto a = tw::Sequence(owner).AppendInterval(1e-4f).AppendCallback([&] { ++tiny; }).SetLoops(-1);
    auto b = tw::Sequence(owner).AppendInterval(1e-4f).AppendCallback([&] { ++tinyFinite; }).SetLoops(1500);
    auto c = tw::Sequence(owner).AppendInterval(1e-7f).AppendCallback([&] { ++nothing; }).SetLoops(-1);
    scene.Frame(0.1);
    EXPECT_TRUE(a.IsActive());
    EXPECT_GT(tiny, 0);
    // The upper bound leaves room for one cycle more than the 1000 that fit into the frame.
    EXPECT_LE(tiny, 1001);
    EXPECT_FALSE(c.IsActive());  // no length at all: it runs once and ends
    EXPECT_EQ(nothing, 1);
    scene.Frame(0.1);
    EXPECT_FALSE(b.IsActive());  // 0.2 s of 0.1 ms cycles is past its 1500
    EXPECT_LE(tinyFinite, 1500);
    // An endless sequence of tiny cycles must still end when told to, without trying to catch up
    // first.
    a.Complete();
    EXPECT_FALSE(a.IsActive());
}

TEST_F(TweenTest, CompletingASequenceRunsWhatItHasNotReachedOnceInTimeOrder) {
    // Added out of time order on purpose: the callback inserted at 0.2 s comes last in the chain
    // but is due before the tween ends.
    auto seq = tw::Sequence(owner)
                   .AppendCallback(Note("a"))
                   .Append(ValueTween(1.f, 1.f).OnComplete(Note("tween")))
                   .AppendCallback(Note("b"))
                   .AppendInterval(0.5f)
                   .AppendCallback(Note("c"))
                   .InsertCallback(0.2f, Note("inserted"))
                   .OnComplete(Note("complete"));
    // Six frames are 0.1 s, so only the callback at time zero has been reached.
    Frames(6);
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    seq.Complete();
    EXPECT_EQ(value, 1.f);
    // "a" is not repeated. At 1 s the tween's own completion comes before "b", which was appended
    // after it, and the sequence's OnComplete comes last.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "inserted", "tween", "b", "c", "complete"}));
    seq.Complete();
    seq.Kill(true);
    Frames(100);
    EXPECT_EQ(log.size(), 6u);
}

TEST_F(TweenTest, SequenceRewindAndReplayRunsCallbacksAgain) {
    auto seq = tw::Sequence(owner).Append(ValueTween(2.f, 0.5f)).AppendCallback(Note("end"));
    // 0.33 s into a 0.5 s sequence: the value has moved but the callback has not been reached.
    Frames(20);
    seq.Rewind();
    EXPECT_EQ(value, 0.f);
    EXPECT_FALSE(seq.IsPlaying());
    Frames(60);
    EXPECT_TRUE(log.empty());
    seq.Play();
    // The whole 0.5 s runs again from the start, which also shows that the time before the rewind
    // was dropped.
    Frames(30);
    EXPECT_EQ(value, 2.f);
    EXPECT_EQ(log, (std::vector<std::string>{"end"}));
}

TEST_F(TweenTest, ASecondMoveKillsAndCompletesTheFirst) {
    auto& t = owner.GetTransform();
    // Declared before the sequence is built because the OnComplete callback captures this variable
    // by reference.
    tw::Sequence move;
    int firstDone = 0;
    move = tw::Sequence(owner)
               .Append(tw::ScaleY(t, 0.8f, 0.5f))
               .Append(tw::ScaleY(t, 1.f, 0.5f))
               .Insert(0, tw::Move(t, {1, 0, 0}, 1.f))
               .OnComplete([&] {
                   ++firstDone;
                   move = {};  // the game clears its handle from the callback
               });
    Frames(20);
    // Kill(true) runs OnComplete, which assigns an empty handle to the very variable Kill was
    // called on. Kill therefore has to keep working after its own handle has been cleared.
    if (move.IsActive()) move.Kill(true);
    EXPECT_EQ(firstDone, 1);
    EXPECT_EQ(t.localPosition, (Vec3{1, 0, 0}));
    // Both scale elements run to their ends in order, first 0.8 and then 1. Stopping at the
    // element in progress would leave y at 0.8.
    EXPECT_EQ(t.localScale, (Vec3{1, 1, 1}));
    EXPECT_FALSE(move.IsActive());

    move = tw::Sequence(owner)
               .Append(tw::Move(t, {1, 2, 0}, 1.f).SetEase(tw::Ease::Linear))
               .OnComplete(Note("second"));
    // Starts from the position the completed first move left, so half way from y = 0 to y = 2 is
    // 1.
    Frames(30);
    ExpectVec3Near(t.localPosition, {1, 1, 0});
    Frames(30);
    EXPECT_EQ(t.localPosition, (Vec3{1, 2, 0}));
    EXPECT_EQ(firstDone, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"second"}));
}

TEST_F(TweenTest, TweensInsideASequenceAreDrivenByItAlone) {
    // An endless loop cannot have a place on a finite timeline, so Append has to reduce it to one
    // run.
    auto inner = ValueTween(1.f, 1.f).SetLoops(-1);
    auto seq = tw::Sequence(owner).AppendInterval(0.5f).Append(inner);
    Frames(29);
    EXPECT_EQ(value, 0.f);  // not moving on its own before the sequence reaches it
    // Once the sequence holds the tween, Pause and Complete on the inner handle have no effect;
    // only the sequence drives it.
    inner.Pause();
    inner.Complete();
    EXPECT_EQ(completes, 0);
    EXPECT_TRUE(inner.IsActive());
    seq.Pause();
    EXPECT_FALSE(inner.IsPlaying());
    seq.Play();
    // Frame 90 in total, the end of the 0.5 s interval plus the one-second tween. Pausing and
    // resuming the sequence in between cost no frames.
    Frames(61);
    EXPECT_EQ(value, 1.f);  // looping forever became a single run inside the timeline
    EXPECT_FALSE(seq.IsActive());
    EXPECT_FALSE(inner.IsActive());
    // A tween already in one sequence does not move into another.
    auto second = ValueTween(3.f, 1.f);
    // From here on second belongs to a, so appending it to b below is refused; a itself is free
    // and b can take it.
    auto a = tw::Sequence(owner).Append(second);
    auto b = tw::Sequence(owner).Append(second).Append(a).AppendCallback(Note("b"));
    EXPECT_NEAR(b.Duration(), 1.f, 1e-6f);  // a joined b and brought second with it
    b.Append(b);                            // a sequence cannot hold itself
    a.Append(b);                            // nor the sequence around it
    Frames(60);
    EXPECT_EQ(value, 3.f);
    EXPECT_EQ(log, (std::vector<std::string>{"b"}));
}

// --- targets ----------------------------------------------------------------------------------------------

TEST_F(TweenTest, IsTweeningFollowsTheTargetsTweens) {
    auto& t = owner.GetTransform();
    auto& other = scene.CreateObject("other");
    EXPECT_FALSE(tw::IsTweening(t));
    // The delay counts as tweening: the check after 10 frames falls inside its 15, and the move
    // ends at frame 45.
    auto move = tw::Move(t, {1, 0, 0}, 0.5f).SetDelay(0.25f);
    // The returned handle is dropped at once; a tween runs on without one.
    tw::ScaleX(other.GetTransform(), 2.f, 2.f);
    EXPECT_TRUE(tw::IsTweening(t));
    EXPECT_TRUE(tw::IsTweening(&t));
    EXPECT_FALSE(tw::IsTweening(owner));  // the helpers target the transform, not the object
    Frames(10);
    EXPECT_TRUE(tw::IsTweening(t));
    Frames(35);
    EXPECT_FALSE(tw::IsTweening(t));
    EXPECT_TRUE(tw::IsTweening(other.GetTransform()));
    // A null target is a legal question and matches no tween.
    EXPECT_FALSE(tw::IsTweening(nullptr));

    // Without an explicit target a tween made by To is found under its owner, here both by
    // reference and by plain address.
    ValueTween(1.f, 1.f);  // targets its owner by default
    EXPECT_TRUE(tw::IsTweening(owner));
    EXPECT_TRUE(tw::IsTweening(static_cast<const void*>(&owner)));
}

TEST_F(TweenTest, KillByTargetEndsEveryTweenOfIt) {
    auto& t = owner.GetTransform();
    auto& other = scene.CreateObject("other");
    int moveDone = 0;
    tw::Move(t, {1, 0, 0}, 1.f).OnComplete([&] { ++moveDone; });
    tw::Scale(t, 2.f, 1.f);
    auto elsewhere = tw::Scale(other.GetTransform(), 3.f, 1.f);
    // The sequence belongs to other, but its first element targets t. Killing by target must reach
    // into the sequence for that element alone.
    auto seq = tw::Sequence(other)
                   .Append(tw::RotateLocal(t, 90.f, 1.f))
                   .Join(tw::MoveLocal(other.GetTransform(), {0, 1, 0}, 1.f))
                   .OnComplete(Note("sequence"));
    Frames(30);
    // The three are the move, the scale and the rotation inside the sequence. The argument true
    // sends each to its end value first.
    EXPECT_EQ(tw::Kill(t, true), 3);
    EXPECT_EQ(t.localPosition, (Vec3{1, 0, 0}));
    EXPECT_EQ(t.localScale, (Vec3{2, 2, 2}));
    EXPECT_EQ(t.localRotationZ, 90.f);
    EXPECT_EQ(moveDone, 1);
    EXPECT_FALSE(tw::IsTweening(t));
    // The sequence lives on with its other element; tweens of other targets are untouched.
    EXPECT_TRUE(seq.IsActive());
    EXPECT_TRUE(elsewhere.IsActive());
    Frames(30);
    EXPECT_EQ(other.GetTransform().localPosition, (Vec3{0, 1, 0}));
    EXPECT_EQ(log, (std::vector<std::string>{"sequence"}));

    auto again = tw::Move(t, {5, 0, 0}, 1.f);
    // The three killed earlier no longer count. Without the second argument the new move is
    // dropped where it stands, here before its first step.
    EXPECT_EQ(tw::Kill(t), 1);
    Frames(10);
    EXPECT_EQ(t.localPosition, (Vec3{1, 0, 0}));
    EXPECT_FALSE(again.IsActive());
}

// --- callbacks changing the set of tweens -----------------------------------------------------------------

TEST_F(TweenTest, CallbacksThatStartAndKillTweensMidPass) {
    // Creation order is z, a, b, c, and the callbacks fire while the manager is walking that list.
    // Together they remove a later entry, remove an earlier one and add a new one during one pass.
    float z = 0, a = 0, b = 0, c = 0, d = 0;
    auto make = [&](float& v, float duration) {
        return tw::To(
                   owner, [&v] { return v; }, [&v](float x) { v = x; }, 1.f, duration)
            .SetEase(tw::Ease::Linear);
    };
    // Empty handles that the callbacks capture by reference; they are filled in before or while
    // the callbacks run.
    tw::Tween tb, td;
    auto tz = make(z, 1.f).OnComplete(Note("z"));
    auto ta = make(a, 0.5f).OnComplete([&] {
        log.push_back("a");
        tb.Kill();                                // later in the list, not yet stepped this frame
        td = make(d, 1.f).OnComplete(Note("d"));  // starts next frame
    });
    tb = make(b, 1.f).OnComplete(Note("b"));
    make(c, 0.5f).OnComplete([&] {
        log.push_back("c");
        ta.Kill(true);  // already finished: nothing happens
        tz.Kill();      // earlier in the list, already stepped this frame
    });
    Frames(29);
    // Frame 30 kills b before b is stepped, so b has to keep the value it had after frame 29.
    const float bAtKill = b;
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "c"}));  // c was not skipped
    EXPECT_EQ(a, 1.f);
    EXPECT_EQ(c, 1.f);
    EXPECT_EQ(b, bAtKill);
    // z had already taken its step when c killed it in frame 30, so it stands at 30/60 and stays
    // there.
    EXPECT_NEAR(z, 0.5f, kNear);
    EXPECT_EQ(d, 0.f);
    EXPECT_TRUE(td.IsActive());
    EXPECT_FALSE(tb.IsActive());
    EXPECT_FALSE(tz.IsActive());
    // d was made during the pass of frame 30 and was not stepped in it; its first step comes in
    // this frame.
    Frames(1);
    EXPECT_NEAR(d, 1.f / 60, kNear);
    Frames(60);
    EXPECT_EQ(b, bAtKill);
    EXPECT_NEAR(z, 0.5f, kNear);
    EXPECT_EQ(d, 1.f);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "c", "d"}));
}

TEST_F(TweenTest, SequenceCallbackThatKillsOrExtendsItsOwnSequence) {
    // Declared first so that the callbacks can capture the handle and act on their own sequence
    // while it runs.
    tw::Sequence seq;
    seq = tw::Sequence(owner)
              .AppendCallback([&] {
                  log.push_back("first");
                  seq.AppendCallback(Note("added later"));
              })
              .AppendInterval(0.5f)
              .AppendCallback([&] {
                  log.push_back("kill");
                  seq.Kill();
              })
              .AppendCallback(Note("after kill"))
              .OnComplete(Note("complete"));
    Frames(60);
    // "added later" goes to the end of the timeline, behind the kill, so it is not reached. Kill
    // also stops the callback due at that same moment and skips OnComplete.
    EXPECT_EQ(log, (std::vector<std::string>{"first", "kill"}));
    EXPECT_FALSE(seq.IsActive());

    log.clear();
    // The callback completes the sequence that is running it. The rest must follow once and in
    // order, without entering the current callback a second time.
    auto self = tw::Sequence(owner);
    self.AppendCallback([&] {
            log.push_back("complete me");
            self.Complete();
        })
        .AppendCallback(Note("rest"))
        .OnComplete(Note("done"));
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"complete me", "rest", "done"}));
}

// --- shake -------------------------------------------------------------------------------------------------

TEST_F(TweenTest, ShakeScaleSwingsAroundTheStartAndEndsExactlyThere) {
    // The cases vary strength per axis, the number of swings, the spread of direction and whether
    // the swing fades.
    struct Case {
        Vec3 strength;
        int vibrato;
        float randomness;
        bool fadeOut;
    };
    const Case cases[] = {
        {{0.3f, 0.3f, 0.3f}, 10, 90, true},
        {{0.5f, 0.2f, 0}, 20, 0, false},
        {{1, 1, 1}, 3, 180, true},
    };
    // A fixed seed makes the shake repeat from run to run, so a failure can be reproduced.
    Random::Seed(7);
    auto& t = owner.GetTransform();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vibrato);
        t.localScale = {2, 1.5f, 1};
        const Vec3 origin = t.localScale;
        auto shake = tw::ShakeScale(t, 0.5f, c.strength, c.vibrato, c.randomness, c.fadeOut);
        float largest = 0;
        // 29 of the 30 frames in 0.5 s; the last one is checked separately because it must restore
        // the scale exactly.
        for (int i = 0; i < 29; ++i) {
            Frames(1);
            const Vec3 d = t.localScale - origin;
            largest = std::max(largest, d.Length());
            // Each axis is held to its own strength, so in the second case z, with strength 0,
            // must hardly move at all. The small margin absorbs float rounding.
            EXPECT_LE(std::fabs(d.x), c.strength.x + 1e-5f);
            EXPECT_LE(std::fabs(d.y), c.strength.y + 1e-5f);
            EXPECT_LE(std::fabs(d.z), c.strength.z + 1e-5f);
        }
        // Guards against a shake that passes the limits by not moving.
        EXPECT_GT(largest, 0.05f);
        EXPECT_TRUE(tw::IsTweening(t));
        Frames(1);
        EXPECT_EQ(t.localScale, origin);
        EXPECT_FALSE(shake.IsActive());
    }
    // Completing early lands on the start scale too, however wild the request.
    const std::function<tw::Tween()> shakes[] = {
        [&] { return tw::ShakeScale(t, 1.f, 0.5f); },
        [&] { return tw::ShakeScale(t, 1e30f, 0.5f, 1 << 30, -5.f); },
        [&] { return tw::ShakeScale(t, NAN, 0.5f, 0, NAN); },
    };
    // The requests include a huge strength, a huge and a zero vibrato, a negative randomness and
    // NaN. Whatever the frames in between show, completing must restore the scale, which also
    // gives the next request its start.
    for (auto& make : shakes) {
        auto shake = make();
        Frames(7);
        shake.Complete();
        EXPECT_EQ(t.localScale, (Vec3{2, 1.5f, 1}));
    }
}

// --- transform helpers ------------------------------------------------------------------------------------

TEST_F(TweenTest, TransformHelpersMoveInTheirSpace) {
    // The parent is both shifted and turned, so world and local values differ and a helper working
    // in the wrong space would miss its target.
    auto& parent = scene.CreateObject("parent");
    parent.GetTransform().localPosition = {10, 0, 0};
    parent.GetTransform().localRotationZ = 30;
    auto& child = scene.CreateObject("child", &parent);
    auto& t = child.GetTransform();
    tw::Move(t, {12, 3, 0}, 0.5f);
    tw::Rotate(t, 90, 0.5f);
    tw::ScaleZ(t, 4, 0.5f);
    Frames(30);
    ExpectVec3Near(t.Position(), {12, 3, 0});
    EXPECT_NEAR(t.RotationZ(), 90.f, kNear);
    // World 90 degrees minus the parent's 30.
    EXPECT_NEAR(t.localRotationZ, 60.f, kNear);
    EXPECT_EQ(t.localScale, (Vec3{1, 1, 4}));

    // Both run at once on the same transform, so each must write its own world axis only; writing
    // a whole position would undo the other's progress.
    tw::MoveX(t, -1, 0.5f);
    tw::MoveY(t, 7, 0.5f);
    Frames(30);
    ExpectVec3Near(t.Position(), {-1, 7, 0});
    tw::MoveLocal(t, {0, 0, 1}, 0.5f);
    Frames(30);
    EXPECT_EQ(t.localPosition, (Vec3{0, 0, 1}));
}

// A resting window waits only while no tween runs.
TEST_F(TweenTest, TheManagerIsBusyWhileATweenRunsUnpaused) {
    tw::TweenManager& manager = scene.System<tw::TweenManager>();
    EXPECT_FALSE(manager.Busy());
    auto t = ValueTween(1.f, 0.5f);
    EXPECT_TRUE(manager.Busy());
    // Zero means that the next frame is wanted immediately; a paused tween asks for none.
    EXPECT_EQ(scene.SecondsUntilDue(), 0);
    t.Pause();
    EXPECT_FALSE(manager.Busy());
    t.Play();
    // One frame more than the 0.5 s needs, so the tween has certainly ended before Busy is asked.
    Frames(31);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(manager.Busy());
}

// A delayed call moves nothing until it calls: a resting page may sleep until then, in real time (on
// the real clock, or at the game's time scale for one in game time), and no longer once a tween runs.
TEST_F(TweenTest, ADelayedCallIsDueWhenItCalls) {
    // Infinity is the answer when nothing is pending.
    constexpr double kNever = std::numeric_limits<double>::infinity();
    EXPECT_EQ(scene.SecondsUntilDue(), kNever);
    tw::DelayedCall(owner, 2.f, [this] { ++completes; });
    Frames(30);
    // 2 s minus the 30 frames, 0.5 s, that have passed.
    EXPECT_NEAR(scene.SecondsUntilDue(), 1.5, 1e-4);
    scene.clock.timeScale = 0.5f;
    EXPECT_NEAR(scene.SecondsUntilDue(), 1.5, 1e-4) << "on the real clock";
    tw::DelayedCall(
        owner, 0.5f, [] {}, false);
    // 0.5 s of game time at half speed takes 1 s of real time, sooner than the 1.5 s left on the
    // other call; the nearest one decides.
    EXPECT_NEAR(scene.SecondsUntilDue(), 1.0, 1e-4) << "in game time, at half speed";
    scene.clock.timeScale = 1;
    auto moving = ValueTween(1.f, 3.f);
    // A moving value needs each frame, so it overrides the waiting times of both calls.
    EXPECT_EQ(scene.SecondsUntilDue(), 0);
    moving.Kill(false);
    // With the 30 frames before, this makes 121, one past the 2 s call; the call in game time has
    // run out as well, so nothing is left to wait for.
    Frames(91);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(scene.SecondsUntilDue(), kNever);
}
