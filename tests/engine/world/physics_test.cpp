/*
 * Casts rays into a small scene and checks which collider answers, where, how far off and with
 * which body. Box builds the colliders, and the rays start at the camera's depth, at a box or from
 * a screen point. No frame is run here, so a query has to see the objects as they are at the
 * moment of the call. The camera stands at z = -10 and looks along +z, so a larger z is farther
 * away.
 */
#include "engine/world/physics.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/world/collider.h"
#include "engine/world/world_fixture.h"

using namespace engine;
using world_test::WorldFixture;

namespace {

struct WorldPhysicsTest : WorldFixture {
    // The object's name is what HitName returns, so boxes that must be told apart need different
    // names.
    BoxCollider& Box(const std::string& name, Vec3 position, const char* layer = "Default",
                     SceneObject* parent = nullptr) {
        auto& o = scene.CreateObject(name, parent);
        o.GetTransform().localPosition = position;
        o.layer = Layers::NameToLayer(layer);
        return o.AddComponent<BoxCollider>();
    }
    // Straight down the camera axis from the camera.
    static Ray Forward(float x = 0, float y = 0) { return {{x, y, -10}, {0, 0, 1}}; }
    std::string HitName(const Ray& ray, int mask, float maxDistance = Physics::kInfinity) {
        RaycastHit hit;
        return Physics::Raycast(ray, maxDistance, mask, hit) ? hit.collider->Object().name : "";
    }
};

}  // namespace

TEST_F(WorldPhysicsTest, TheNearestColliderInTheMaskIsHit) {
    // The boxes are one unit deep, with front faces at z = -0.5, 0.5 and -2.5, so "user" is the
    // nearest although it is made last.
    Box("node", {0, 0, 0}, "Node");
    Box("slot", {0, 0, 1}, "NodeSlot");
    Box("user", {0, 0, -2}, "UserNode");
    struct Case {
        std::vector<std::string_view> layers;
        std::string expected;
    };
    const Case cases[] = {
        {{"Node", "NodeSlot", "UserNode"}, "user"},
        {{"Node", "NodeSlot"}, "node"},
        {{"NodeSlot"}, "slot"},
        {{"Default"}, ""},
    };
    for (const auto& c : cases) {
        int mask = 0;
        for (auto l : c.layers) mask |= 1 << Layers::NameToLayer(l);
        EXPECT_EQ(HitName(Forward(), mask), c.expected) << "mask " << mask;
    }
}

TEST_F(WorldPhysicsTest, TheHitNamesThePointAndDistanceOfTheFrontFace) {
    // The box is off centre but spans x from -0.8 to 1.2, so the ray at x = 0 hits it, and the
    // point keeps the ray's x. The front face is at 5 - 1 = 4, which is 14 from z = -10.
    auto& box = Box("node", {0.2f, 0, 5}, "Node");
    box.size = {2, 2, 2};
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Forward(), 100, Layers::kEverything, hit));
    EXPECT_EQ(hit.collider, &box);
    EXPECT_FLOAT_EQ(hit.distance, 14);
    EXPECT_EQ(hit.point, (Vec3{0, 0, 4}));
    // A ray that starts inside the box hits it where it starts.
    ASSERT_TRUE(Physics::Raycast({{0, 0, 5}, {0, 0, 1}}, 100, Layers::kEverything, hit));
    EXPECT_EQ(hit.distance, 0);
    EXPECT_EQ(hit.point, (Vec3{0, 0, 5}));
}

TEST_F(WorldPhysicsTest, InactiveDisabledDestroyedAndFarCollidersAreNotHit) {
    // The boxes made below stand in front of this one, so any that wrongly counted would be
    // reported in its place.
    Box("back", {0, 0, 10}, "Node");
    auto& inactive = Box("inactive", {0, 0, 0}, "Node");
    inactive.Object().SetActive(false);
    auto& disabled = Box("disabled", {0, 0, 1}, "Node");
    disabled.SetEnabled(false);
    auto& parent = scene.CreateObject("hidden parent");
    parent.SetActive(false);
    Box("under hidden parent", {0, 0, 2}, "Node", &parent);
    auto& doomed = Box("doomed", {0, 0, 3}, "Node");
    doomed.Object().Destroy();  // due this frame: already out of the world
    Box("other layer", {0, 0, 4}, "NodeSlot");

    EXPECT_EQ(HitName(Forward(), Layers::Mask({"Node"})), "back");
    // The front face of "back" is at 10 - 0.5 = 9.5, a distance of 19.5: 19.4 falls short, and the
    // limit itself still counts.
    EXPECT_EQ(HitName(Forward(), Layers::Mask({"Node"}), 19.4f), "");
    EXPECT_EQ(HitName(Forward(), Layers::Mask({"Node"}), 19.5f), "back");
    inactive.Object().SetActive(true);
    EXPECT_EQ(HitName(Forward(), Layers::Mask({"Node"})), "inactive");
}

TEST_F(WorldPhysicsTest, AMissLeavesTheEmptyHit) {
    Box("node", {0, 0, 0}, "Node");
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Forward(), 100, Layers::kEverything, hit));
    // hit still holds the first result here; the miss has to clear it, or the old collider would
    // look like a new hit.
    EXPECT_FALSE(Physics::Raycast(Forward(3, 0), 100, Layers::kEverything, hit));
    EXPECT_EQ(hit.point, (Vec3{}));
    EXPECT_EQ(hit.distance, 0);
    EXPECT_EQ(hit.collider, nullptr);
    EXPECT_EQ(hit.body, nullptr);
    // A ray without a direction hits nothing, even a box around its origin.
    EXPECT_FALSE(Physics::Raycast({{0, 0, 0}, {0, 0, 0}}, 100, Layers::kEverything, hit));
    EXPECT_EQ(hit.collider, nullptr);
}

TEST_F(WorldPhysicsTest, TheHitReportsThePhysicsBodyOfAParent) {
    auto& piece = scene.CreateObject("piece");
    auto& body = piece.AddComponent<PhysicsBody>();
    auto& child = Box("piece collider", {0, 0, 0}, "Node", &piece);
    Box("loose", {3, 0, 0}, "Node");

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Forward(), 100, Layers::kEverything, hit));
    EXPECT_EQ(hit.collider, &child);
    EXPECT_EQ(hit.body, &body);

    ASSERT_TRUE(Physics::Raycast(Forward(3, 0), 100, Layers::kEverything, hit));
    EXPECT_EQ(hit.body, nullptr);

    // A disabled body is passed over, while the child's collider goes on being hit.
    body.SetEnabled(false);
    ASSERT_TRUE(Physics::Raycast(Forward(), 100, Layers::kEverything, hit));
    EXPECT_EQ(hit.body, nullptr);
}

TEST_F(WorldPhysicsTest, TriggersAreHitUnlessTheQueryLeavesThemOut) {
    auto& trigger = Box("trigger", {0, 0, 0}, "NodeSlot");
    trigger.isTrigger = true;
    Box("solid", {0, 0, 5}, "NodeSlot");
    EXPECT_EQ(HitName(Forward(), Layers::kEverything), "trigger");
    Physics::queryTriggers = false;
    EXPECT_EQ(HitName(Forward(), Layers::kEverything), "solid");
    // queryTriggers is shared by all queries and the fixture does not restore it, so the test puts
    // it back.
    Physics::queryTriggers = true;
}

TEST_F(WorldPhysicsTest, BoxesFollowWorldScaleButNotRotation) {
    auto& board = scene.CreateObject("board");
    board.GetTransform().localScale = {2, 2, 1};
    board.GetTransform().localRotationZ = 45;
    // The offset of 1 is doubled by the board and turned by 45 degrees, so the slot sits at about
    // (1.41, 1.41). center.y is doubled to 1 but still points straight up.
    auto& box = Box("slot", {1, 0, 0}, "NodeSlot", &board);
    box.center = {0, 0.5f, 0};
    // Rotated, the slot's position is turned by the board; its box is not.
    const Vec3 at = box.GetTransform().Position();
    const Bounds b = box.WorldBounds();
    EXPECT_NEAR(b.Center().x, at.x, 1e-5f);
    EXPECT_NEAR(b.Center().y, at.y + 1, 1e-5f);
    EXPECT_NEAR(b.Size().x, 2, 1e-5f);
    EXPECT_NEAR(b.Size().y, 2, 1e-5f);
    // The box reaches 1 to either side of at.x and from at.y up to at.y + 2. This ray passes near
    // its upper right corner, which a box turned by 45 degrees would not cover.
    EXPECT_EQ(HitName(Forward(at.x + 0.9f, at.y + 1.9f), Layers::kEverything), "slot");
    EXPECT_EQ(HitName(Forward(at.x + 1.1f, at.y), Layers::kEverything), "");
}

TEST_F(WorldPhysicsTest, ARayFromTheScreenHitsWhatIsDrawnUnderThePoint) {
    Box("left", {-1.5f, 0, 0}, "NodeSlot");
    Box("right", {1.5f, 0, 0}, "NodeSlot");
    for (const char* name : {"left", "right"}) {
        SceneObject* o = scene.Find(name);
        const Vec3 screen = camera->WorldToScreenPoint(o->GetTransform().Position() + Vec3{0.4f, -0.4f, 0});
        RaycastHit hit;
        ASSERT_TRUE(Physics::RaycastFromScreen(*camera, screen.xy(), 100, Layers::Mask({"NodeSlot"}), hit));
        EXPECT_EQ(&hit.collider->Object(), o);
        // The aimed point lies at z = 0, but the ray stops earlier, at the box's front face.
        EXPECT_NEAR(hit.point.z, -0.5f, 1e-4f);
    }
    RaycastHit hit;
    // The middle of the 540 x 960 screen looks between the boxes: the left one ends at x = -1 and
    // the right one begins at x = 1.
    EXPECT_FALSE(Physics::RaycastFromScreen(*camera, {270, 480}, 100, Layers::Mask({"NodeSlot"}), hit));
}
