// The pointer path of the UI: what the hit test answers under a point (draw order, inactive objects,
// groups that pass the pointer through) and when a button is clicked.
#include "engine/ui/ui_input.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ui_fixture.h"

namespace engine::testing {
namespace {

using UIHitTest = UIFixture;

// A button at the screen centre and, drawn after it, a cover over the same spot that each case changes.
struct CoverCase {
    const char* name;
    // Receives the cover's object and its image. The cover's parent is a holder that does not
    // contain the button, so a group added there affects the cover alone.
    std::function<void(SceneObject& cover, Image& coverImage)> change;
    bool coverIsHit;
};

TEST_F(UIHitTest, ACoverAboveAButtonTakesThePointerUnlessItLetsItThrough) {
    const CoverCase cases[] = {
        {"plain cover", [](SceneObject&, Image&) {}, true},
        {"cover inactive", [](SceneObject& c, Image&) { c.SetActive(false); }, false},
        {"cover's parent inactive", [](SceneObject& c, Image&) { c.Parent()->SetActive(false); }, false},
        {"group blocks no raycasts",
         [](SceneObject& c, Image&) { c.Parent()->AddComponent<CanvasGroup>().blocksRaycasts = false; },
         false},
        {"group fully transparent",
         [](SceneObject& c, Image&) { c.Parent()->AddComponent<CanvasGroup>().alpha = 0; }, true},
        {"transparent colour", [](SceneObject&, Image& i) { i.color = Color::Clear(); }, true},
        {"group not interactable",
         [](SceneObject& c, Image&) { c.Parent()->AddComponent<CanvasGroup>().interactable = false; }, true},
        {"blocking group disabled",
         [](SceneObject& c, Image&) {
             // A disabled group has no say, so its blocksRaycasts = false is ignored and the cover
             // is hit again.
             auto& g = c.Parent()->AddComponent<CanvasGroup>();
             g.blocksRaycasts = false;
             g.SetEnabled(false);
         },
         true},
        {"not a raycast target", [](SceneObject&, Image& i) { i.raycastTarget = false; }, false},
        {"image disabled", [](SceneObject&, Image& i) { i.SetEnabled(false); }, false},
        {"image destroyed this frame", [](SceneObject&, Image& i) { i.Destroy(); }, false},
        {"moved aside",
         [](SceneObject& c, Image&) {
             // The cover is 300 units wide, so moving it by 300 puts its left edge 150 units right
             // of the button's centre.
             c.GetComponent<RectTransform>()->anchoredPosition = {300, 0};
         },
         false},
        {"shrunk to nothing",
         [](SceneObject& c, Image&) {
             // A zero scale leaves no area to hit, although the object is still active and the
             // image enabled.
             c.GetTransform().localScale = {0, 0, 1};
         },
         false},
    };
    for (const CoverCase& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject& canvas = MakeCanvas();
        Button& button = MakeButton(canvas, "button", nullptr);
        // The holder spans the screen but has no graphic, so it can never be the hit itself.
        SceneObject& holder = MakeRect(canvas, "holder", {1080, 1920});
        Image& coverImage = MakeImage(holder, "cover", {300, 300});
        c.change(coverImage.Object(), coverImage);
        // No frame runs between the change and the hit test, so the answer has to come from the
        // current state. That includes an image whose Destroy was called just before.
        const Graphic* hit = UIInput::HitTest(scene, CentreOf(button.Object()));
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(&hit->Object(), c.coverIsHit ? &coverImage.Object() : &button.Object());
        // The old canvas has to be gone before the next case, or its button and cover would lie
        // under the same point.
        canvas.Destroy();
        Frame();
    }
}

TEST_F(UIHitTest, LaterSiblingsAndChildrenAreAboveEarlierOnes) {
    SceneObject& canvas = MakeCanvas();
    Image& first = MakeImage(canvas, "first", {400, 400});
    Image& child = MakeImage(first.Object(), "child", {100, 100});
    // At 0.5 pixels per unit the first image covers x from 170 to 370, its child 245 to 295 and
    // the second 320 to 420. The probe at x = 320 lies exactly on the second image's left edge,
    // which counts as inside.
    Image& second = MakeImage(canvas, "second", {200, 200}, {200, 0});
    // Screen centre: first and its child overlap, the child is drawn later.
    EXPECT_EQ(UIInput::HitTest(scene, {270, 480}), &child);
    // Right of centre: first and second overlap, second is the later sibling.
    EXPECT_EQ(UIInput::HitTest(scene, {320, 480}), &second);
    // Left part of first only.
    EXPECT_EQ(UIInput::HitTest(scene, {200, 480}), &first);
    EXPECT_EQ(UIInput::HitTest(scene, {10, 10}), nullptr);
    EXPECT_FALSE(UIInput::IsPointerOverBlockingUI({10, 10}));
    // The blocking check agrees with the hit test: true over an image, false where the hit test
    // finds nothing.
    EXPECT_TRUE(UIInput::IsPointerOverBlockingUI({200, 480}));
}

TEST_F(UIHitTest, TheCanvasWithTheHigherSortingOrderIsHitFirst) {
    SceneObject& popups = MakeCanvas("popups", 10);
    // This canvas is created later, so at equal order it could be expected on top; the sorting
    // order has to outweigh that.
    SceneObject& hud = MakeCanvas("hud", 0);
    Image& popup = MakeImage(popups, "popup", {300, 300});
    Image& bar = MakeImage(hud, "bar", {300, 300});
    EXPECT_EQ(UIInput::HitTest(scene, {270, 480}), &popup);
    hud.GetComponent<Canvas>()->sortingOrder = 20;
    EXPECT_EQ(UIInput::HitTest(scene, {270, 480}), &bar);
    // Disabling the canvas component takes its graphics out of the hit test, though their objects
    // stay active.
    hud.GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_EQ(UIInput::HitTest(scene, {270, 480}), &popup);
}

TEST_F(UIHitTest, TextIsNoTargetUnlessAsked) {
    SceneObject& canvas = MakeCanvas();
    Image& back = MakeImage(canvas, "back", {400, 400});
    // The label covers the same area and is the later sibling, so it would win if text were a
    // raycast target by default.
    Text& label = MakeRect(canvas, "label", {400, 400}).AddComponent<Text>();
    label.text = "8";
    EXPECT_EQ(UIInput::HitTest(scene, {270, 480}), &back);
    label.raycastTarget = true;
    EXPECT_EQ(UIInput::HitTest(scene, {270, 480}), &label);
}

using UIClicks = UIFixture;

TEST_F(UIClicks, PressAndReleaseOnAButtonClicksItOnce) {
    SceneObject& canvas = MakeCanvas();
    int clicks = 0;
    Button& button = MakeButton(canvas, "play", &clicks);
    const Vec2 at = CentreOf(button.Object());

    // A press only marks the button; the click belongs to the release.
    Press(at);
    EXPECT_TRUE(button.IsPressed());
    EXPECT_EQ(clicks, 0);
    Release(at);
    EXPECT_FALSE(button.IsPressed());
    EXPECT_EQ(clicks, 1);
    // A further frame with no new release must not repeat the click.
    Frame();
    EXPECT_EQ(clicks, 1);

    // A quick tap reported within one frame still counts.
    Input::pointer.position = at;
    // Both flags are set by hand for a single frame, which the Tap helper cannot do because it
    // spreads them over two. The press has to be handled before the release for this to count.
    Input::pointer.pressedThisFrame = Input::pointer.releasedThisFrame = true;
    Frame();
    EXPECT_EQ(clicks, 2);
}

TEST_F(UIClicks, ReleasingElsewhereClicksNothing) {
    SceneObject& canvas = MakeCanvas();
    int leftClicks = 0, rightClicks = 0;
    Button& left = MakeButton(canvas, "left", &leftClicks, {200, 100}, {-200, 0});
    Button& right = MakeButton(canvas, "right", &rightClicks, {200, 100}, {200, 0});

    // The release lands on another button: neither the one pressed nor the one under the pointer
    // is clicked.
    Press(CentreOf(left.Object()));
    Release(CentreOf(right.Object()));
    Press(CentreOf(left.Object()));
    Release({5, 5});
    // Released on the button it was pressed on, after wandering.
    Press(CentreOf(left.Object()));
    // Leaving the button while holding does not cancel the press. What counts is the target at the
    // release, so this is the single click expected below.
    Move(CentreOf(right.Object()));
    Release(CentreOf(left.Object()));
    EXPECT_EQ(leftClicks, 1);
    EXPECT_EQ(rightClicks, 0);
}

TEST_F(UIClicks, TheTouchSwitchStopsPressesAndReleases) {
    SceneObject& canvas = MakeCanvas();
    int clicks = 0;
    Button& button = MakeButton(canvas, "play", &clicks);
    const Vec2 at = CentreOf(button.Object());

    UIInput::touchEnabled = false;
    Tap(at);
    // The switch also holds back clicks made from code, not just the pointer.
    EXPECT_FALSE(UIInput::Click(button));
    // Turned on between press and release: the press was never taken.
    Press(at);
    // The release is allowed now, but it finds no pressed button to click.
    UIInput::touchEnabled = true;
    Release(at);
    // Turned off between press and release.
    Press(at);
    UIInput::touchEnabled = false;
    Release(at);
    EXPECT_EQ(clicks, 0);

    UIInput::touchEnabled = true;
    // A normal tap works again, so the half-finished presses above left nothing behind that gets
    // in the way.
    Tap(at);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UIClicks, ANonInteractableButtonBlocksButIsNotClicked) {
    SceneObject& canvas = MakeCanvas();
    int belowClicks = 0, aboveClicks = 0;
    Button& below = MakeButton(canvas, "below", &belowClicks);
    SceneObject& panel = MakeRect(canvas, "panel", {1080, 1920});
    // Both buttons are centred on the screen and this one sits in the later sibling, so it is the
    // one hit at that point.
    Button& above = MakeButton(panel, "above", &aboveClicks);
    const Vec2 at = CentreOf(below.Object());

    above.interactable = false;
    Tap(at);
    above.interactable = true;
    // The button's own flag is back on here, so the refusal comes from the group on its parent.
    panel.AddComponent<CanvasGroup>().interactable = false;
    Tap(at);
    EXPECT_EQ(aboveClicks, 0);
    // A refused tap must not fall through to the button below: the hit is decided first, and only
    // then whether that button may be clicked.
    EXPECT_EQ(belowClicks, 0);

    panel.GetComponent<CanvasGroup>()->interactable = true;
    Tap(at);
    EXPECT_EQ(aboveClicks, 1);
    EXPECT_EQ(belowClicks, 0);
}

TEST_F(UIClicks, AButtonIsHitThroughAnyTargetInsideIt) {
    SceneObject& canvas = MakeCanvas();
    int clicks = 0;
    SceneObject& holder = MakeRect(canvas, "holder", {300, 300});
    Button& button = holder.AddComponent<Button>();  // no image of its own
    button.onClick.AddListener([&] { ++clicks; });
    Image& icon = MakeImage(holder, "icon", {100, 100});
    // With the default 100 x 100 size the caption covers the icon exactly and, as its child, lies
    // above it. Tapping the icon's centre therefore hits the caption, and the button is found two
    // levels up.
    Text& caption = MakeRect(icon.Object(), "caption").AddComponent<Text>();
    caption.raycastTarget = true;

    EXPECT_EQ(Button::Owning(caption), &button);
    Tap(CentreOf(icon.Object()));
    EXPECT_EQ(clicks, 1);
    // The holder's corner has no target: nothing there.
    Tap(UILayout::FrameOf(holder).ScreenRect().Center() + Vec2{70, 70});
    // The holder reaches 75 pixels from its centre and the icon 25, so an offset of 70 is inside
    // the button's rect but over no target.
    EXPECT_EQ(clicks, 1);
    // A click from code works for a button without an image as well, because the icon in its
    // middle leads back to it.
    EXPECT_TRUE(UIInput::Click(button));
    EXPECT_EQ(clicks, 2);
}

struct ScriptedClickCase {
    const char* name;
    // Runs after the button exists, so whatever it adds to the canvas is a later sibling and drawn
    // above the button.
    std::function<void(Button& button, SceneObject& canvas)> change;
    bool clicks;
};

TEST_F(UIClicks, ScriptedClicksGoThroughTheSameRules) {
    const ScriptedClickCase cases[] = {
        {"clear", [](Button&, SceneObject&) {}, true},
        {"covered",
         [this](Button&, SceneObject& canvas) {
             MakeImage(canvas, "cover", {500, 500});
         },
         false},
        {"covered on a higher canvas",
         [this](Button&, SceneObject&) {
             // The cover sits on a separate canvas of order 5 above the button's 0, so covering
             // works across canvases too.
             MakeImage(MakeCanvas("over", 5), "cover", {500, 500});
         },
         false},
        {"cover lets the pointer through",
         [this](Button&, SceneObject& canvas) {
             // Here the group is on the cover's own object; it need not be on a parent to let the
             // pointer through.
             MakeImage(canvas, "cover", {500, 500}).Object().AddComponent<CanvasGroup>().blocksRaycasts =
                 false;
         },
         true},
        {"hidden", [](Button& b, SceneObject&) { b.Object().SetActive(false); }, false},
        {"not interactable", [](Button& b, SceneObject&) { b.interactable = false; }, false},
        {"group not interactable",
         [](Button&, SceneObject& canvas) { canvas.AddComponent<CanvasGroup>().interactable = false; },
         false},
        {"touch off", [](Button&, SceneObject&) { UIInput::touchEnabled = false; }, false},
        {"faded out", [](Button&, SceneObject& canvas) { canvas.AddComponent<CanvasGroup>().alpha = 0; },
         true},
    };
    for (const ScriptedClickCase& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject& canvas = MakeCanvas();
        int clicks = 0;
        Button& button = MakeButton(canvas, "button", &clicks);
        c.change(button, canvas);
        // The return value and the listener count must agree: a refused click reports false and
        // runs nothing.
        EXPECT_EQ(UIInput::Click(button), c.clicks);
        EXPECT_EQ(clicks, c.clicks ? 1 : 0);
        // The touch case turns the static switch off, and SetUp runs once for the whole test, not
        // once per case.
        UIInput::touchEnabled = true;
        // Destroying every root also removes the extra canvas that one of the cases creates. The
        // frame runs after the loop, not inside it, so that the list of roots is not changed while
        // it is being walked.
        for (auto& root : scene.Roots()) root->Destroy();
        Frame();
    }
}

TEST_F(UIClicks, AListenerMayDestroyItsButtonOrClearTheListeners) {
    SceneObject& canvas = MakeCanvas();
    int clicks = 0;
    Button& button = MakeButton(canvas, "close", &clicks);
    // The counter from MakeButton is the first listener, this one the second and the destroying
    // one the third. The list is emptied during the call, yet the third must still run, which
    // makes 1 + 1 = 2.
    button.onClick.AddListener([&] { button.onClick.RemoveAllListeners(); });
    button.onClick.AddListener([&] {
        ++clicks;
        button.Object().Destroy();
    });
    const Vec2 at = CentreOf(button.Object());
    Tap(at);
    EXPECT_EQ(clicks, 2);  // every listener of that click ran
    // The object is gone after the first tap, so the second finds nothing at that point and the
    // count stays.
    Tap(at);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(UIInput::HitTest(scene, at), nullptr);
}

TEST_F(UIClicks, ListenersAreRemovedByTheirId) {
    UIEvent event;
    std::string calls;
    event.AddListener([&] { calls += "a"; });
    const UIEvent::ListenerId b = event.AddListener([&] { calls += "b"; });
    event.AddListener([&] { calls += "c"; });
    // Removal goes by the id that AddListener returned; the others keep their order, hence "ac".
    event.RemoveListener(b);
    event.Invoke();
    EXPECT_EQ(calls, "ac");
    // An empty function is not added: the call returns 0 and the count stays at the two remaining
    // listeners.
    EXPECT_EQ(event.AddListener(nullptr), 0u);
    EXPECT_EQ(event.ListenerCount(), 2u);
}

TEST_F(UIClicks, ADestroyedPressedButtonIsForgotten) {
    SceneObject& canvas = MakeCanvas();
    int clicks = 0;
    Button& button = MakeButton(canvas, "play", &clicks);
    const Vec2 at = CentreOf(button.Object());
    Press(at);
    // The button goes away between press and release, so the input code must not hold on to it as
    // the pressed one.
    button.Object().Destroy();
    Frame();
    int laterClicks = 0;
    // The replacement takes the same spot after the press was handled. The release lands on it,
    // but without a press of its own it must not click.
    MakeButton(canvas, "replacement", &laterClicks);
    Release(at);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(laterClicks, 0);
}

}  // namespace
}  // namespace engine::testing
