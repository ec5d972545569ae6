// Named UI animation states and single clips: a state plays from its start and is reported, the running
// one is killed, defaults play on enable, clones animate themselves; and the UI tween helpers.
#include "engine/ui/ui_animator.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/log.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/ui_tweens.h"
#include "ui_fixture.h"

namespace engine::testing {
namespace {

// Drives UI animators, clip players and tween helpers frame by frame and checks the values they
// leave on components. A state or clip is a function that receives the scene object, writes the
// starting value and returns a sequence; Play calls it, and the scene's frames then move the
// value. The shared panel fades a group's alpha linearly over half a second, which is 30 frames of
// 1/60 s, so 15 frames mean halfway and 40 mean finished. Checks made before the next frame see
// the starting value itself.
struct UIAnimation : UIFixture {
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // A panel with a fade group and an animator with "Show" (0 -> 1) and "Hide" (1 -> 0), half a second each.
    UIAnimator& MakePanel(SceneObject& parent) {
        SceneObject& panel = MakeRect(parent, "panel");
        panel.AddComponent<CanvasGroup>();
        auto& animator = panel.AddComponent<UIAnimator>();
        // The builder works on the object it is handed and captures nothing, which is what lets a
        // cloned animator fade its own group.
        animator.AddState("Show", [](SceneObject& o) { return FadeFrom(o, 0, 1); });
        animator.AddState("Hide", [](SceneObject& o) { return FadeFrom(o, 1, 0); });
        return animator;
    }
    static tween::Sequence FadeFrom(SceneObject& o, float from, float to) {
        auto& group = *o.GetComponent<CanvasGroup>();
        // Alpha is written while the sequence is being built, so the starting value shows as soon
        // as Play returns, before a frame has run.
        group.alpha = from;
        // Linear easing makes alpha proportional to time: 15 of the 30 frames give 0.5.
        return tween::Sequence(o).Append(tween::Fade(group, to, 0.5f).SetEase(tween::Ease::Linear));
    }
    static float Alpha(UIAnimator& a) { return a.Object().GetComponent<CanvasGroup>()->alpha; }
};

TEST_F(UIAnimation, AStatePlaysFromItsStartAndIsReported) {
    SceneObject& canvas = MakeCanvas();
    UIAnimator& animator = MakePanel(canvas);
    EXPECT_EQ(animator.CurrentState(), "");
    EXPECT_FALSE(animator.IsPlaying());

    ASSERT_TRUE(animator.Play("Show"));
    EXPECT_EQ(animator.CurrentState(), "Show");
    EXPECT_TRUE(animator.IsPlaying());
    Frames(15);
    EXPECT_NEAR(Alpha(animator), 0.5f, 0.02f);

    // Playing the same state again starts it over rather than carrying on.
    ASSERT_TRUE(animator.Play("Show"));
    // No frame has run since Play, so this zero comes from the builder being called again.
    EXPECT_EQ(Alpha(animator), 0);
    Frames(15);
    EXPECT_NEAR(Alpha(animator), 0.5f, 0.02f);
    // Together with the 15 frames before, this makes 35, past the 30 the fade needs. Alpha must
    // then equal the end value exactly, without a tolerance.
    Frames(20);
    EXPECT_EQ(Alpha(animator), 1);
    EXPECT_FALSE(animator.IsPlaying());
    EXPECT_EQ(animator.CurrentState(), "Show");  // the last one played
}

TEST_F(UIAnimation, PlayingAnotherStateKillsTheRunningOne) {
    SceneObject& canvas = MakeCanvas();
    UIAnimator& animator = MakePanel(canvas);
    animator.Play("Show");
    Frames(15);
    animator.Play("Hide");
    EXPECT_EQ(animator.CurrentState(), "Hide");
    // "Show" had only reached about 0.5; the jump to 1 is the starting value that the "Hide"
    // builder writes.
    EXPECT_EQ(Alpha(animator), 1);
    // The killed sequence must leave the manager's count at once, without waiting for a frame.
    EXPECT_EQ(scene.System<tween::TweenManager>().ActiveCount(), 1u);
    Frames(40);
    // Had "Show" still been running it would have pulled the alpha back up.
    EXPECT_EQ(Alpha(animator), 0);
    EXPECT_FALSE(tween::IsTweening(*animator.Object().GetComponent<CanvasGroup>()));
}

TEST_F(UIAnimation, UnknownStatesAndInactiveAnimatorsAreRefusedWithALogLine) {
    SceneObject& canvas = MakeCanvas();
    UIAnimator& animator = MakePanel(canvas);
    animator.Play("Show");
    // Both refusals happen inside the capture, so the lines can be counted and matched in the
    // order of the calls.
    Log::BeginCapture();
    EXPECT_FALSE(animator.Play("Wobble"));
    EXPECT_EQ(animator.CurrentState(), "Show");
    EXPECT_TRUE(animator.IsPlaying());  // the running state goes on
    // The animator is switched off while "Show" is still running, which covers both the refusal of
    // a new state and the stopping of the old one.
    animator.Object().SetActive(false);
    EXPECT_FALSE(animator.Play("Hide"));
    const auto lines = Log::EndCapture();
    // This has to be an ASSERT because the next lines index into the list.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("Wobble"), std::string::npos);
    EXPECT_NE(lines[1].find("not active"), std::string::npos);
    EXPECT_FALSE(animator.IsPlaying());  // disabling stopped it
}

TEST_F(UIAnimation, TheDefaultStatePlaysOnEveryEnable) {
    SceneObject& canvas = MakeCanvas();
    // The panel is built under an inactive canvas so that defaultState can be set before the
    // animator is first enabled. On an active canvas that first enable would come too early to see
    // it.
    canvas.SetActive(false);
    UIAnimator& animator = MakePanel(canvas);
    animator.defaultState = "Show";
    canvas.SetActive(true);
    EXPECT_EQ(animator.CurrentState(), "Show");
    Frames(40);
    EXPECT_EQ(Alpha(animator), 1);
    animator.Play("Hide");
    Frames(40);
    animator.Object().SetActive(false);
    // Enabling again starts the default state even though "Hide" was the last one played.
    animator.Object().SetActive(true);
    EXPECT_EQ(animator.CurrentState(), "Show");
    EXPECT_EQ(Alpha(animator), 0);
    EXPECT_TRUE(animator.IsPlaying());
}

TEST_F(UIAnimation, AnAnimatorSpawnedFromATemplateAnimatesItsOwnClone) {
    SceneObject& proto = TemplateLibrary::Instance().Create("ui-test.panel");
    proto.AddComponent<RectTransform>();
    proto.AddComponent<CanvasGroup>();
    // The state is added to the template, so each spawned copy has to bring it along and run it on
    // its own object.
    proto.AddComponent<UIAnimator>().AddState("Hide", [](SceneObject& o) { return FadeFrom(o, 1, 0); });
    SceneObject& canvas = MakeCanvas();
    SceneObject& a = scene.Spawn(proto, &canvas);
    SceneObject& b = scene.Spawn(proto, &canvas);
    a.GetComponent<UIAnimator>()->Play("Hide");
    Frames(40);
    EXPECT_EQ(a.GetComponent<CanvasGroup>()->alpha, 0);
    // The second clone and the template share the state's builder but not its effect: their alpha
    // keeps its default of 1.
    EXPECT_EQ(b.GetComponent<CanvasGroup>()->alpha, 1);
    EXPECT_EQ(proto.GetComponent<CanvasGroup>()->alpha, 1);
    EXPECT_EQ(b.GetComponent<UIAnimator>()->CurrentState(), "");
    // The library is a singleton that outlives the scene, so the template has to be cleared or it
    // would still be there for later tests.
    TemplateLibrary::Instance().Clear();
}

TEST_F(UIAnimation, UnscaledStatesMoveWhileTheGameIsPaused) {
    SceneObject& canvas = MakeCanvas();
    UIAnimator& animator = MakePanel(canvas);
    // With timeScale at 0 the scaled game time stands still, so only an animator on unscaled time
    // can finish within these frames.
    animator.unscaledTime = true;
    scene.clock.timeScale = 0;
    animator.Play("Show");
    Frames(40);
    EXPECT_EQ(Alpha(animator), 1);
}

TEST_F(UIAnimation, AClipPlayerRestartsItsClip) {
    SceneObject& canvas = MakeCanvas();
    SceneObject& badge = MakeRect(canvas, "badge");
    auto& player = badge.AddComponent<UIAnimationPlayer>();
    Log::BeginCapture();
    // Without a clip there is nothing to build: Play returns false and writes one log line.
    EXPECT_FALSE(player.Play());
    EXPECT_EQ(Log::EndCapture().size(), 1u);

    int builds = 0;
    player.clip = [&](SceneObject& o) {
        // Counting the builder's calls shows that each successful Play builds a new sequence and
        // does not rewind the earlier one.
        ++builds;
        o.GetTransform().localScale = Vec3::One();
        return tween::Sequence(o).Append(tween::Scale(o.GetTransform(), 2.f, 0.5f));
    };
    EXPECT_TRUE(player.Play());
    EXPECT_TRUE(player.IsPlaying());
    Frames(15);
    EXPECT_GT(badge.GetTransform().localScale.x, 1);
    EXPECT_TRUE(player.Play());
    // The builder has put the scale back to one, and no frame has moved it yet.
    EXPECT_EQ(badge.GetTransform().localScale.x, 1);
    Frames(40);
    EXPECT_EQ(badge.GetTransform().localScale.x, 2);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(builds, 2);

    player.playOnEnable = true;
    badge.SetActive(false);
    badge.SetActive(true);
    EXPECT_EQ(builds, 3);
    // Passing true finishes the clip on its end value. The restarted clip has not run a frame, so
    // a plain stop would not have reached 2.
    player.Stop(true);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(badge.GetTransform().localScale.x, 2);
}

// The component types differ, so target returns an untyped address, which is what IsTweening looks
// up. It proves that the tween is registered on the component and not on the scene object.
struct HelperCase {
    const char* name;
    std::function<tween::Tween(SceneObject&)> start;
    std::function<bool(SceneObject&)> landed;
    std::function<const void*(SceneObject&)> target;
};

TEST_F(UIAnimation, UIHelpersLandOnTheirEndValueAndTargetTheirComponent) {
    const HelperCase cases[] = {
        {"Fade", [](SceneObject& o) { return tween::Fade(*o.GetComponent<CanvasGroup>(), 0.25f, 0.3f); },
         [](SceneObject& o) { return o.GetComponent<CanvasGroup>()->alpha == 0.25f; },
         [](SceneObject& o) -> const void* { return o.GetComponent<CanvasGroup>(); }},
        {"ImageColor",
         [](SceneObject& o) {
             return tween::ImageColor(*o.GetComponent<Image>(), Color(1, 0, 0, 0.5f), 0.3f);
         },
         [](SceneObject& o) { return o.GetComponent<Image>()->color == Color(1, 0, 0, 0.5f); },
         [](SceneObject& o) -> const void* { return o.GetComponent<Image>(); }},
        {"ImageFade", [](SceneObject& o) { return tween::ImageFade(*o.GetComponent<Image>(), 0, 0.3f); },
         [](SceneObject& o) { return o.GetComponent<Image>()->color == Color(0.2f, 0.4f, 0.6f, 0); },
         [](SceneObject& o) -> const void* { return o.GetComponent<Image>(); }},
        {"TextColor",
         [](SceneObject& o) { return tween::TextColor(*o.GetComponent<Text>(), Color::Black(), 0.3f); },
         [](SceneObject& o) { return o.GetComponent<Text>()->color == Color::Black(); },
         [](SceneObject& o) -> const void* { return o.GetComponent<Text>(); }},
        {"TextFade", [](SceneObject& o) { return tween::TextFade(*o.GetComponent<Text>(), 0.5f, 0.3f); },
         [](SceneObject& o) { return o.GetComponent<Text>()->color == Color(1, 1, 1, 0.5f); },
         [](SceneObject& o) -> const void* { return o.GetComponent<Text>(); }},
        {"SizeDelta",
         [](SceneObject& o) {
             return tween::SizeDelta(*o.GetComponent<RectTransform>(), {300, 40}, 0.3f);
         },
         [](SceneObject& o) {
             return o.GetComponent<RectTransform>()->sizeDelta == Vec2{300, 40};
         },
         [](SceneObject& o) -> const void* { return o.GetComponent<RectTransform>(); }},
        {"AnchorPos",
         [](SceneObject& o) {
             return tween::AnchorPos(*o.GetComponent<RectTransform>(), {-50, 80}, 0.3f);
         },
         [](SceneObject& o) {
             return o.GetComponent<RectTransform>()->anchoredPosition == Vec2{-50, 80};
         },
         [](SceneObject& o) -> const void* { return o.GetComponent<RectTransform>(); }},
    };
    SceneObject& canvas = MakeCanvas();
    for (const HelperCase& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject& o = MakeRect(canvas, c.name);
        o.AddComponent<CanvasGroup>();
        // A colour other than white with full alpha lets the ImageFade case show that red, green
        // and blue stay as they were while alpha goes to 0.
        o.AddComponent<Image>().color = Color(0.2f, 0.4f, 0.6f, 1);
        o.AddComponent<Text>();
        c.start(o);
        EXPECT_TRUE(tween::IsTweening(c.target(o)));
        // The tweens last 0.3 s, or 18 frames. After 5 the end value must not be there yet; after
        // 25 it must match exactly and the tween must be gone.
        Frames(5);
        EXPECT_FALSE(c.landed(o));
        Frames(20);
        EXPECT_TRUE(c.landed(o));
        EXPECT_FALSE(tween::IsTweening(c.target(o)));
    }
}

TEST_F(UIAnimation, AHelperTweenDiesQuietlyWithItsComponent) {
    SceneObject& canvas = MakeCanvas();
    SceneObject& o = MakeRect(canvas, "toast");
    auto& group = o.AddComponent<CanvasGroup>();
    bool completed = false;
    const tween::Tween fade = tween::Fade(group, 0, 1).OnComplete([&] { completed = true; });
    Frames(5);
    o.Destroy();
    // The fade lasts 60 frames, so 95 in total would have completed it had it lived on. The
    // component reference is dead by now; only the tween handle may still be asked.
    Frames(90);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(fade.IsActive());
}

}  // namespace
}  // namespace engine::testing
