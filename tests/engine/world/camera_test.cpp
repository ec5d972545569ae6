/*
 * Checks how a perspective camera maps between world and screen. The fixture's camera sits at z =
 * -10 looking along +z, over a 540 x 960 screen whose y grows upwards, so the world origin lands
 * on (270, 480) at depth 10. Projected points are compared with offsets scaled by the pixels per
 * unit at their depth, and the screen-to-world and ray conversions are checked as the way back.
 * The last test follows which camera Camera::Main returns as cameras are switched off, chosen and
 * destroyed.
 */
#include "engine/world/camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/world/world_fixture.h"

using namespace engine;
using world_test::WorldFixture;

namespace {
using WorldCameraTest = WorldFixture;

void ExpectNear(Vec3 actual, Vec3 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}
}  // namespace

TEST_F(WorldCameraTest, PixelsPerUnitFollowsTheFieldOfView) {
    // 960 / (2 * 10 * tan 30°)
    EXPECT_NEAR(camera->PixelsPerUnit(10), 83.1384f, 1e-3f);
    EXPECT_NEAR(camera->PixelsPerUnit(20), 83.1384f / 2, 1e-3f);
    camera->fieldOfView = 90;
    // The half angle is now 45 degrees with tangent 1, so 960 / (2 * 10) = 48.
    EXPECT_NEAR(camera->PixelsPerUnit(10), 48.f, 1e-3f);
    // At or behind the camera there is no meaningful scale; the answer is 0 rather than an
    // infinite or negative one.
    EXPECT_EQ(camera->PixelsPerUnit(0), 0);
    EXPECT_EQ(camera->PixelsPerUnit(-1), 0);
}

TEST_F(WorldCameraTest, WorldPointsLandWherePerspectivePutsThem) {
    const float ppu = camera->PixelsPerUnit(10);
    ExpectNear(camera->WorldToScreenPoint({0, 0, 0}), {270, 480, 10}, 1e-3f);
    ExpectNear(camera->WorldToScreenPoint({1, 2, 0}), {270 + ppu, 480 + 2 * ppu, 10}, 1e-3f);
    // Farther away, the same offset spans fewer pixels.
    ExpectNear(camera->WorldToScreenPoint({1, -1, 10}), {270 + ppu / 2, 480 - ppu / 2, 20}, 1e-3f);
}

TEST_F(WorldCameraTest, ScreenAndWorldRoundTripAtSeveralDepths) {
    struct Case {
        Vec2 screen;
        float depth;
    };
    const Case cases[] = {{{0, 0}, 0.5f},   {{540, 960}, 3},  {{100, 800}, 10},
                          {{270, 480}, 25}, {{13.5f, 7}, 57}, {{530, 20}, 400}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "screen " << c.screen.x << "," << c.screen.y << " depth " << c.depth);
        const Vec3 world = camera->ScreenToWorldPoint(Vec3(c.screen, c.depth));
        EXPECT_NEAR(world.z, camera->Position().z + c.depth, 1e-4f);
        // The allowed error grows with depth, as float error in the larger world coordinates does:
        // 0.002 * (1 + 400 / 10) = 0.082 at depth 400.
        ExpectNear(camera->WorldToScreenPoint(world), Vec3(c.screen, c.depth), 2e-3f * (1 + c.depth / 10));
    }
}

TEST_F(WorldCameraTest, TheScreenCentreIsTheCameraAxis) {
    camera->Object().GetTransform().localPosition = {1.5f, -2, -8};
    for (float depth : {0.3f, 1.f, 8.f, 100.f}) {
        ExpectNear(camera->ScreenToWorldPoint({270, 480, depth}), {1.5f, -2, -8 + depth}, 1e-4f);
    }
    const Ray ray = camera->ScreenPointToRay({270, 480});
    ExpectNear(ray.direction, {0, 0, 1}, 1e-6f);
    ExpectNear(ray.origin, {1.5f, -2, -8 + camera->nearClipPlane}, 1e-5f);
}

TEST_F(WorldCameraTest, ARayThroughAScreenPointPassesThroughWhatIsDrawnThere) {
    const Vec3 target{1.25f, -3, 4};
    const Vec3 screen = camera->WorldToScreenPoint(target);
    const Ray ray = camera->ScreenPointToRay(screen.xy());
    EXPECT_NEAR(ray.direction.Length(), 1, 1e-5f);
    // The direction has unit length, so dividing the z gap by its z component gives the distance
    // along the ray to the target's plane.
    const float along = (target.z - ray.origin.z) / ray.direction.z;
    ExpectNear(ray.GetPoint(along), target, 1e-3f);
}

TEST_F(WorldCameraTest, WiderScreensSeeMoreSidewaysWithSquarePixels) {
    Screen::SetSize(1080, 960);
    // Same height, same vertical field of view: the same pixels per unit, centred on the wider screen.
    ExpectNear(camera->WorldToScreenPoint({1, 1, 0}), {540 + 83.1384f, 480 + 83.1384f, 10}, 1e-3f);
}

TEST_F(WorldCameraTest, MainIsTheFirstActiveCameraUnlessOneIsChosen) {
    EXPECT_EQ(Camera::Main(), camera);
    auto& second = scene.CreateObject("Second").AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), camera);
    camera->Object().SetActive(false);
    EXPECT_EQ(Camera::Main(), &second);
    camera->Object().SetActive(true);
    Camera::SetMain(&second);
    EXPECT_EQ(Camera::Main(), &second);
    // Once the chosen camera's object is gone after the next frame, Main falls back to the first
    // active one.
    second.Object().Destroy();
    Frames(1);
    EXPECT_EQ(Camera::Main(), camera);
}
