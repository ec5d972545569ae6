// Layout of UI rects: canvas scale, anchors (pointed and stretched), pivot, nesting, UI scale, and the
// conversions between screen points and UI spaces.
#include "engine/ui/rect_transform.h"

#include <gtest/gtest.h>

#include <ostream>

#include "engine/ui/ui_convert.h"
#include "ui_fixture.h"

namespace engine {

// Checks that UI rects land where anchors, pivot, offset and size put them, and that screen points
// convert into UI spaces and back. The canvas scale comes first because the pixel values in the
// layout tests are reference units times that scale. Those tests build a small tree under a
// canvas, set fields on its rect components and compare the result with hand-computed rects.
// Screen size is shared static state, so it has to be set before a rect is read. Printing a rect
// as text lets a failed comparison show all four numbers.
std::ostream& operator<<(std::ostream& os, const Rect& r) {
    return os << "{" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << "}";
}

namespace testing {
namespace {

void ExpectRectNear(const Rect& actual, const Rect& expected) {
    // The components are compared one by one with a small tolerance, since scaled positions are
    // products of floats. A mismatch in one still lets the others report.
    constexpr float kTolerance = 1e-3f;
    EXPECT_NEAR(actual.x, expected.x, kTolerance) << actual;
    EXPECT_NEAR(actual.y, expected.y, kTolerance) << actual;
    EXPECT_NEAR(actual.width, expected.width, kTolerance) << actual;
    EXPECT_NEAR(actual.height, expected.height, kTolerance) << actual;
}

// The scale is the smaller of width / 1080 and height / 1920, and the reference size is the screen
// size divided by it. A 1440 x 1920 screen has ratios 1.33 and 1, so the scale is 1 and the
// reference width grows to 1440.
struct ScaleCase {
    int width, height;
    float scale;
    Vec2 referenceSize;
};

TEST(CanvasScale, SmallerRatioWinsAndTheOtherAxisGetsRoom) {
    const ScaleCase cases[] = {
        {540, 960, 0.5f, {1080, 1920}},          {1080, 1920, 1.f, {1080, 1920}},
        {1080, 2400, 1.f, {1080, 2400}},         {1440, 1920, 1.f, {1440, 1920}},
        {720, 1280, 720.f / 1080, {1080, 1920}},
    };
    for (const ScaleCase& c : cases) {
        Screen::SetSize(c.width, c.height);
        EXPECT_FLOAT_EQ(Canvas::ScaleFactor(), c.scale) << c.width << "x" << c.height;
        EXPECT_NEAR(Canvas::ReferenceSize().x, c.referenceSize.x, 1e-2f) << c.width << "x" << c.height;
        EXPECT_NEAR(Canvas::ReferenceSize().y, c.referenceSize.y, 1e-2f) << c.width << "x" << c.height;
    }
    // An empty screen must give a zero scale and a zero reference size, not the result of dividing
    // by that zero.
    Screen::SetSize(0, 0);
    EXPECT_EQ(Canvas::ScaleFactor(), 0);
    EXPECT_EQ(Canvas::ReferenceSize(), Vec2{});
    // This test runs without the fixture, so it has to put the static screen size back itself.
    Screen::SetSize(540, 960);
}

struct AnchorCase {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    // Size is the anchor span times the parent size plus sizeDelta; the pivot then sits at its
    // fraction of the anchor span plus anchoredPosition. For the left column the height is 1920 -
    // 20 = 1900, the pivot is at 300, 960, and the corner is at 300 - 100 = 200 and 960 - 950 =
    // 10.
    Rect referenceRect;  // expected, in reference units from the canvas's bottom-left corner
};

using RectLayout = UIFixture;

TEST_F(RectLayout, AnchorsPivotPositionAndSizePlaceTheRectOnBothScreens) {
    const AnchorCase cases[] = {
        {"centre point", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {200, 100}, {440, 910, 200, 100}},
        {"centre point moved",
         {.5f, .5f},
         {.5f, .5f},
         {.5f, .5f},
         {30, -40},
         {200, 100},
         {470, 870, 200, 100}},
        {"stretched with insets", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-100, -200}, {50, 100, 980, 1720}},
        {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 20, 100, 50}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}, {970, 1850, 100, 50}},
        {"top bar", {0, 1}, {1, 1}, {.5f, 1}, {0, 0}, {0, 200}, {0, 1720, 1080, 200}},
        {"left column, pivot right", {0, 0}, {0, 1}, {1, .5f}, {300, 0}, {100, -20}, {200, 10, 100, 1900}},
    };
    // Both sizes have the 9:16 shape of 1080 x 1920, so the reference size is the same and one
    // table serves for scales 0.5 and 1.
    for (int screenScale : {1, 2}) {
        Screen::SetSize(540 * screenScale, 960 * screenScale);
        const float s = 0.5f * static_cast<float>(screenScale);
        for (const AnchorCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at scale " + std::to_string(s));
            SceneObject& canvas = MakeCanvas();
            auto& rt = *MakeRect(canvas, c.name).GetComponent<RectTransform>();
            rt.SetAnchors(c.anchorMin, c.anchorMax);
            rt.pivot = c.pivot;
            rt.anchoredPosition = c.anchoredPosition;
            rt.sizeDelta = c.sizeDelta;
            const Rect& e = c.referenceRect;
            // Pixels are reference units times the scale: 440, 910, 200, 100 becomes 220, 455,
            // 100, 50 on the smaller screen.
            ExpectRectNear(rt.ScreenRect(), {e.x * s, e.y * s, e.width * s, e.height * s});
            // In the canvas's own space, whose origin is its pivot (the screen centre).
            ExpectRectNear(rt.Rect(), {e.x - 540, e.y - 960, e.width, e.height});
            canvas.Destroy();
            Frame();
        }
    }
}

TEST_F(RectLayout, NestedRectsFollowTheirParentAndItsScale) {
    Screen::SetSize(1080, 1920);
    SceneObject& canvas = MakeCanvas();
    SceneObject& panel = MakeRect(canvas, "panel", {400, 200});
    panel.GetComponent<RectTransform>()->pivot = {0, 0};  // bottom-left corner at the screen centre
    SceneObject& badge = MakeRect(panel, "badge", {100, 50});
    auto& badgeRect = *badge.GetComponent<RectTransform>();
    badgeRect.SetAnchors({1, 1}, {1, 1});
    badgeRect.pivot = {1, 1};
    SceneObject& label = MakeRect(badge, "label");
    auto& labelRect = *label.GetComponent<RectTransform>();
    labelRect.Stretch();
    // On a stretched rect sizeDelta is added to the parent's size, so -20 around a centred pivot
    // leaves a margin of 10 on each side.
    labelRect.sizeDelta = {-20, -20};

    ExpectRectNear(panel.GetComponent<RectTransform>()->ScreenRect(), {540, 960, 400, 200});
    // The panel's top-right corner is at 940, 1160. The badge hangs from it by its own top-right
    // corner, so its origin is 100 and 50 units back.
    ExpectRectNear(badgeRect.ScreenRect(), {840, 1110, 100, 50});
    ExpectRectNear(badgeRect.Rect(), {300, 150, 100, 50});  // in the panel's space (origin at its pivot)
    ExpectRectNear(labelRect.ScreenRect(), {850, 1120, 80, 30});

    // The panel grows around its pivot and takes everything inside along.
    panel.GetTransform().localScale = {2, 2, 1};
    ExpectRectNear(panel.GetComponent<RectTransform>()->ScreenRect(), {540, 960, 800, 400});
    // The badge's offset of 300, 150 from the panel's pivot doubles to 600, 300, which added to
    // 540, 960 gives 1140, 1260.
    ExpectRectNear(badgeRect.ScreenRect(), {1140, 1260, 200, 100});
    ExpectRectNear(labelRect.ScreenRect(), {1160, 1280, 160, 60});
    // The badge's own layout is unchanged; only where it lands on screen moved.
    ExpectRectNear(badgeRect.Rect(), {300, 150, 100, 50});
    // Size stays in the label's own units, 100 - 20 by 50 - 20, whatever scale a parent has.
    EXPECT_EQ(labelRect.Size(), (Vec2{80, 30}));
}

struct PivotScaleCase {
    Vec2 pivot;
    Vec3 scale;
    Rect screenRect;
};

// With pivot 1, 1 and scale 2 the top-right corner stays at 540, 960, so the origin moves to 140,
// 760. A negative scale mirrors the rect but still reports a positive width, and a zero scale
// collapses it onto the pivot.
TEST_F(RectLayout, ScaleTurnsAroundThePivot) {
    Screen::SetSize(1080, 1920);
    // A 200 x 100 rect whose pivot sits at the screen centre: the pivot stays put under scaling.
    const PivotScaleCase cases[] = {
        {{.5f, .5f}, {1, 1, 1}, {440, 910, 200, 100}},  {{.5f, .5f}, {0.5f, 0.5f, 1}, {490, 935, 100, 50}},
        {{0, 0}, {2, 2, 1}, {540, 960, 400, 200}},      {{1, 1}, {2, 2, 1}, {140, 760, 400, 200}},
        {{.5f, .5f}, {-1, 1, 1}, {440, 910, 200, 100}}, {{.5f, .5f}, {0, 0, 1}, {540, 960, 0, 0}},
    };
    SceneObject& canvas = MakeCanvas();
    auto& rt = *MakeRect(canvas, "icon", {200, 100}).GetComponent<RectTransform>();
    for (const PivotScaleCase& c : cases) {
        // One rect is reused without running a frame in between, so ScreenRect has to follow pivot
        // and scale as soon as they are written.
        rt.pivot = c.pivot;
        rt.GetTransform().localScale = c.scale;
        SCOPED_TRACE(::testing::Message()
                     << "pivot " << c.pivot.x << "," << c.pivot.y << " scale " << c.scale.x);
        ExpectRectNear(rt.ScreenRect(), c.screenRect);
    }
}

TEST_F(RectLayout, AnObjectWithoutARectFillsItsParent) {
    SceneObject& canvas = MakeCanvas();
    SceneObject& panel = MakeRect(canvas, "panel", {400, 200});
    SceneObject& group = scene.CreateObject("group", &panel);
    SceneObject& inner = MakeRect(group, "inner", {100, 100});
    // Only the anchors move to the corner. The pivot stays in the middle, so the inner rect is
    // centred on pixel 170, 430 and its origin is half its 50 pixels further down and left.
    inner.GetComponent<RectTransform>()->SetAnchors({0, 0}, {0, 0});
    ExpectRectNear(UILayout::FrameOf(group).ScreenRect(), UILayout::FrameOf(panel).ScreenRect());
    // The inner rect sits on the panel's bottom-left corner (reference 340,860 -> pixels at 0.5).
    ExpectRectNear(inner.GetComponent<RectTransform>()->ScreenRect(), {145, 405, 50, 50});
}

TEST_F(RectLayout, ScreenPointsConvertToARectsSpaceAndBack) {
    SceneObject& canvas = MakeCanvas();
    SceneObject& panel = MakeRect(canvas, "panel", {400, 200}, {100, 0});
    panel.GetTransform().localScale = {2, 2, 1};
    auto& rt = *panel.GetComponent<RectTransform>();
    Vec2 local;
    // The pivot (reference 640,960) is at pixels 320,480; a pixel there is (1 / 0.5) / 2 = 1 unit.
    ASSERT_TRUE(UIConvert::ScreenPointToLocalPointInRectangle(rt, {330, 470}, local));
    EXPECT_NEAR(local.x, 10, 1e-4f);
    EXPECT_NEAR(local.y, -10, 1e-4f);
    const Vec2 back = UIConvert::LocalToScreenPoint(rt, local);
    EXPECT_NEAR(back.x, 330, 1e-4f);
    EXPECT_NEAR(back.y, 470, 1e-4f);

    // A zero scale flattens the rect to a point, so no local point can be worked out and the
    // conversion reports failure.
    panel.GetTransform().localScale = {0, 0, 1};
    EXPECT_FALSE(UIConvert::ScreenPointToLocalPointInRectangle(rt, {330, 470}, local));

    EXPECT_EQ(UIConvert::ScreenToReference({270, 480}), (Vec2{540, 960}));
    EXPECT_EQ(UIConvert::ReferenceToScreen({540, 960}), (Vec2{270, 480}));
    Screen::SetSize(0, 0);
    // With no screen the scale is zero, and the conversion returns zero instead of dividing by it.
    EXPECT_EQ(UIConvert::ScreenToReference({270, 480}), Vec2{});
}

TEST_F(RectLayout, SafeAreaBecomesAnchorsThatKeepClearOfTheNotch) {
    Screen::safeArea = {0, 40, 540, 880};
    Vec2 lo, hi;
    // The anchors are the safe area's edges as fractions of the screen: 40 / 960 at the bottom and
    // (40 + 880) / 960 at the top. The area spans the full width, so x runs from exactly 0 to 1.
    UIConvert::SafeAreaAnchors(lo, hi);
    EXPECT_NEAR(lo.y, 40.f / 960, 1e-6f);
    EXPECT_NEAR(hi.y, 920.f / 960, 1e-6f);
    EXPECT_EQ(lo.x, 0);
    EXPECT_EQ(hi.x, 1);

    SceneObject& canvas = MakeCanvas();
    auto& safe = *MakeRect(canvas, "safe").GetComponent<RectTransform>();
    // Stretch clears the default 100 x 100 sizeDelta, which would otherwise be added to the
    // anchored area. It also sets the anchors, so it has to come before SetAnchors.
    safe.Stretch();
    safe.SetAnchors(lo, hi);
    ExpectRectNear(safe.ScreenRect(), Screen::safeArea);
}

}  // namespace
}  // namespace testing
}  // namespace engine
