// Flying items: bursts and series, their scatter, the callback shared by requests in flight, the rect
// and world conversions; and the safe-area panel.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/random.h"
#include "engine/ui/canvas.h"
#include "engine/world/camera.h"
#include "game/ui/vex_gui_collection.h"
#include "game/ui/vex_safe_area_panel.h"
#include "ui_fixture.h"

using namespace game;

namespace {

// Each test hands the layer the same 80 x 80 template and then counts or measures the children of
// HolderPanel, one child per item in flight. Time moves only through Frames and Seconds, in steps
// of 1/60 s, so each wait is a fixed number of frames.
class FlyingItemsTest : public ui_test::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        collection = &Vex_GUICollection::CreateLayer(scene.CreateObject("UI"));
        item = &engine::TemplateLibrary::Instance().Create("UITest_Item");
        item->AddComponent<engine::RectTransform>().sizeDelta = {80, 80};
        Frames(1);
    }
    // Child order is kept, so index 0 is the item added first. Every child must carry a
    // RectTransform, as the item template does, because the pointer is not checked.
    std::vector<engine::Vec2> Positions() const {
        std::vector<engine::Vec2> out;
        for (const auto& child : collection->HolderPanel->Object().Children())
            out.push_back(child->GetComponent<engine::RectTransform>()->anchoredPosition);
        return out;
    }
    size_t InFlight() const { return collection->HolderPanel->Object().ChildCount(); }
    // A rect on a canvas of its own, anchored at one point.
    static engine::RectTransform& At(engine::Scene& s, engine::Vec2 anchor, engine::Vec2 position) {
        engine::SceneObject& canvas = s.CreateObject("TargetCanvas");
        canvas.AddComponent<engine::Canvas>();
        auto& rect = canvas.CreateChild("Target").AddComponent<engine::RectTransform>();
        rect.anchorMin = rect.anchorMax = anchor;
        rect.anchoredPosition = position;
        return rect;
    }

    Vex_GUICollection* collection = nullptr;
    engine::SceneObject* item = nullptr;
    // The counts passed to the landing callback, one entry per call, so its size shows how often
    // the callback ran.
    std::vector<int> calls;
};

TEST_F(FlyingItemsTest, ABurstOfOneLandsUnscatteredAndReportsOne) {
    collection->AddItemOnScreenPositionWithDelay(
        *item, [this](int n) { calls.push_back(n); }, {100, 200}, {-300, 700}, 0, 1);
    // With no delay the item exists before any frame has run. The check is an assertion because
    // the next one indexes the first position.
    ASSERT_EQ(Positions(), (std::vector<engine::Vec2>{{100, 200}}));
    Seconds(0.2);
    EXPECT_NEAR(Positions()[0].y, 250, 1e-3) << "the hop";
    Seconds(0.75);
    // 12 + 45 frames have passed, 0.95 s, and nothing has landed; the next 6 frames reach 1.05 s,
    // so the landing falls between the two.
    EXPECT_TRUE(calls.empty());
    Seconds(0.1);
    EXPECT_EQ(calls, (std::vector<int>{1}));
    Frames(2);
    EXPECT_EQ(InFlight(), 0u);
}

TEST_F(FlyingItemsTest, ABurstScattersWithinItsRadius) {
    struct Case {
        int count;
        float radius;
    };
    // The two cases sit on either side of the step in radius: 10 items stay within 100 units, 11
    // may spread to 150.
    for (const Case c : {Case{10, 100}, Case{11, 150}}) {
        SCOPED_TRACE(c.count);
        // A fixed seed repeats the same scatter on every run; the check below that some item lies
        // beyond 100 depends on it.
        engine::Random::Seed(7);
        collection->AddItemOnScreenPositionWithDelay(*item, nullptr, {0, 0}, {0, 500}, 0, c.count);
        const auto at = Positions();
        ASSERT_EQ(at.size(), static_cast<size_t>(c.count));
        EXPECT_EQ(at[0], (engine::Vec2{0, 0})) << "the first leaves from the point itself";
        float farthest = 0;
        for (const auto& p : at) farthest = std::max(farthest, p.Length());
        EXPECT_LE(farthest, c.radius);
        if (c.count > 10) {
            EXPECT_GT(farthest, 100) << "the larger burst uses its larger radius";
        }
        // The holder must be empty before the next case, or its leftovers would be counted in that
        // case's positions.
        Seconds(1.2);
        EXPECT_EQ(InFlight(), 0u);
    }
}

// The first request starts its 3 items at 0.1 s and the second its 5 at 0.5 s. At 1.2 s the first
// three are down while five still fly, so nobody is called; at 1.6 s the second callback alone
// gets 5, not the sum of 8.
TEST_F(FlyingItemsTest, OverlappingRequestsCallOnlyTheLastLandingsCallbackWithTheLatestCount) {
    std::vector<int> first, second;
    collection->AddItemOnScreenPositionWithDelay(
        *item, [&](int n) { first.push_back(n); }, {0, 0}, {0, 500}, 0.1f, 3);
    EXPECT_EQ(InFlight(), 0u) << "the delay runs first";
    Seconds(0.5);
    collection->AddItemOnScreenPositionWithDelay(
        *item, [&](int n) { second.push_back(n); }, {0, 0}, {0, 500}, 0, 5);
    EXPECT_EQ(collection->AnimsInProgress, 8);
    Seconds(0.7);
    EXPECT_EQ(collection->AnimsInProgress, 5) << "the first request has landed";
    EXPECT_TRUE(first.empty());
    EXPECT_TRUE(second.empty());
    Seconds(0.4);
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(second, (std::vector<int>{5}));
}

TEST_F(FlyingItemsTest, ASeriesLeavesOneAfterAnotherFromOnePoint) {
    scene.CreateObject("Camera").AddComponent<engine::Camera>().GetTransform().localPosition = {0, 0, -10};
    auto& target = At(scene, {0.5f, 1}, {0, -100});
    Frames(1);
    // Here 0.1 is the gap between items: they leave at 0, 0.1 and 0.2 s. At 0.65 s all have
    // landed, and the callback has run once with the whole count, not once per item.
    collection->AddItemInSeriesOnWorldPositionWithDelay(
        *item, [this](int n) { calls.push_back(n); }, {0, 0, 0}, target, 0.1f, 3);
    ASSERT_EQ(InFlight(), 1u);
    EXPECT_LT(Positions()[0].Length(), 1e-3) << "the world's origin is the screen's centre here";
    Seconds(0.1);
    EXPECT_EQ(InFlight(), 2u);
    Seconds(0.1);
    EXPECT_EQ(InFlight(), 3u);
    EXPECT_LT(Positions()[2].Length(), 1e-3);
    Seconds(0.45);
    EXPECT_EQ(calls, (std::vector<int>{3}));
}

TEST_F(FlyingItemsTest, SwitchToRectFindsTheCentreOfOneRectInTheSpaceOfAnother) {
    // A rect in the top-right corner, its pivot off-centre; the panel fills the screen.
    auto& rect = At(scene, {1, 1}, {-100, -50});
    // With this pivot the rect's own position differs from its centre. Converting the pivot
    // instead of the centre would give (440, 910).
    rect.pivot = {0, 0};
    rect.sizeDelta = {200, 100};
    Frames(1);
    const engine::Vec2 p = collection->GetRectPositionOnHolderPanel(rect);
    // The canvas is 1080 x 1920 units; the rect's centre lies at (1080 - 100 + 100, 1920 - 50 + 50).
    EXPECT_NEAR(p.x, 540, 1e-2);
    // Results are measured from the middle of the panel, so the corner (1080, 1920) less (540,
    // 960) gives (540, 960).
    EXPECT_NEAR(p.y, 960, 1e-2);
}

TEST(SafeAreaPanel, AnchorsFollowTheSafeAreaAndKeepTheOffsets) {
    struct Case {
        engine::Rect safe;
        engine::Vec2 min, max;
    };
    // Anchors are the safe area's edges as fractions of the screen. In the second case 60 / 960 =
    // 0.0625 and (60 + 840) / 960 = 0.9375; in the third 27 / 540 = 0.05 and 513 / 540 = 0.95.
    const Case cases[] = {
        {{0, 0, 540, 960}, {0, 0}, {1, 1}},
        {{0, 60, 540, 840}, {0, 0.0625f}, {1, 0.9375f}},
        {{27, 0, 486, 960}, {0.05f, 0}, {0.95f, 1}},
    };
    for (const Case& c : cases) {
        engine::Scene scene;
        engine::Screen::SetSize(540, 960);
        // The screen's values are static and shared by all scenes, so each case sets them before
        // its panel gets the one frame in which it applies them.
        engine::Screen::safeArea = c.safe;
        engine::SceneObject& canvas = scene.CreateObject("Canvas");
        canvas.AddComponent<engine::Canvas>();
        engine::SceneObject& panel = canvas.CreateChild("Panel");
        auto& rect = panel.AddComponent<engine::RectTransform>();
        rect.sizeDelta = {-20, -30};
        panel.AddComponent<Vex_SafeAreaPanel>();
        scene.Frame(1.0 / 60);
        EXPECT_EQ(rect.anchorMin, c.min);
        EXPECT_EQ(rect.anchorMax, c.max);
        EXPECT_EQ(rect.sizeDelta, (engine::Vec2{-20, -30}));
    }
    engine::Screen::SetSize(540, 960);
}

}  // namespace
