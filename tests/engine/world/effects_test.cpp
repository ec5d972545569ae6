/*
 * Steps particle bursts and trails through a scene in 1/60 s frames and checks what they leave in
 * the draw list. The fixture's helpers put an effect on a fresh object with a shared material, and
 * its Draw refills one list, so a reference into that list holds only until the next Draw. The
 * tests move the object or change the effect, run frames, then compare live counts, drawn commands
 * and whether WorldEffectsSystem still reports work.
 */
#include <gtest/gtest.h>

#include <variant>

#include "engine/drawing/draw_list.h"
#include "engine/world/particle_burst.h"
#include "engine/world/trail_effect.h"
#include "engine/world/world_effects_system.h"
#include "engine/world/world_fixture.h"
#include "engine/world/world_renderer.h"

using namespace engine;
using world_test::WorldFixture;

namespace {

struct WorldEffectsTest : WorldFixture {
    std::shared_ptr<Material> material = std::make_shared<Material>(Material{"spark", Color::Hex(0xffcc00)});
    DrawList list;

    const DrawList& Draw() {
        list.Clear();
        WorldRenderer::Draw(scene, *camera, list);
        return list;
    }
    ParticleBurst& Burst() {
        auto& b = scene.CreateObject("burst").AddComponent<ParticleBurst>();
        b.material = material;
        return b;
    }
    TrailEffect& Trail() {
        auto& t = scene.CreateObject("trail").AddComponent<TrailEffect>();
        t.material = material;
        return t;
    }
};

}  // namespace

TEST_F(WorldEffectsTest, ABurstFliesOutShrinksFadesAndEnds) {
    auto& burst = Burst();
    burst.Object().GetTransform().localPosition = {1, 1, 0};
    burst.Play();
    ASSERT_EQ(burst.ParticleCount(), 16u);
    ASSERT_EQ(Draw().Size(), 16u);
    // Copied, not referenced: the next Draw clears the list, and this radius is compared again
    // after it.
    const auto first = std::get<FillCircleCommand>(list.Commands()[0]);
    const Vec3 origin = camera->WorldToScreenPoint({1, 1, 0});
    EXPECT_NEAR(first.center.x, origin.x, 1e-3f);
    EXPECT_EQ(first.color, Color::Hex(0xffcc00));

    Frames(12);  // 0.2 s of 0.5
    Draw();
    ASSERT_EQ(list.Size(), 16u);
    float farthest = 0;
    for (auto& command : list.Commands()) {
        const auto& c = std::get<FillCircleCommand>(command);
        EXPECT_LT(c.radius, first.radius);
        EXPECT_LT(c.color.a, 1);
        // WorldToScreenPoint counts y up from the bottom and the draw list counts it down from the
        // top, hence the flip within the 960 pixel height.
        farthest = std::max(farthest, Vec2::Distance(c.center, {origin.x, 960 - origin.y}));
    }
    // That is about 0.6 unit or 50 pixels of flight; asking for half a unit, about 41.6 pixels,
    // leaves some slack.
    EXPECT_GT(farthest, 0.5f * camera->PixelsPerUnit(10));   // 3 units/s for 0.2 s
    EXPECT_TRUE(scene.System<WorldEffectsSystem>().Busy());  // a resting window must not wait now

    // 12 + 19 frames make 31/60 = 0.517 s, just past the 0.5 s life.
    Frames(19);
    EXPECT_FALSE(burst.IsPlaying());
    EXPECT_TRUE(Draw().Empty());
    EXPECT_FALSE(scene.System<WorldEffectsSystem>().Busy());
}

TEST_F(WorldEffectsTest, ABurstThatStoppedEmittingPlaysNothingButFinishesWhatFlies) {
    auto& burst = Burst();
    burst.count = 5;
    burst.Play();
    burst.emitting = false;
    burst.Play();
    EXPECT_EQ(burst.ParticleCount(), 5u);
    Frames(5);
    EXPECT_EQ(burst.ParticleCount(), 5u);
    // Paused game time holds the particles where they are.
    scene.clock.timeScale = 0;
    // A full second of frames, twice a particle's life, so the count stays at 5 only if particles
    // age by scaled time.
    Frames(60);
    EXPECT_EQ(burst.ParticleCount(), 5u);
    scene.clock.timeScale = 1;
    // Only the unpaused frames add up: 5 + 30 = 35 frames, or 0.583 s.
    Frames(30);
    EXPECT_EQ(burst.ParticleCount(), 0u);
}

TEST_F(WorldEffectsTest, ATrailFollowsItsObjectAndFadesTowardsTheTail) {
    auto& trail = Trail();
    auto& t = trail.Object().GetTransform();
    for (int i = 0; i < 10; ++i) {
        t.localPosition = {i * 0.2f, 0, 0};
        Frames(1);
    }
    // One point per frame, the first at x = 0 included.
    EXPECT_EQ(trail.PointCount(), 10u);
    EXPECT_TRUE(scene.System<WorldEffectsSystem>().Busy());
    Draw();
    ASSERT_FALSE(list.Empty());
    const auto& tail = std::get<PolylineCommand>(list.Commands().front());
    const auto& head = std::get<PolylineCommand>(list.Commands().back());
    EXPECT_LT(tail.color.a, head.color.a);
    EXPECT_LT(tail.thickness, head.thickness);
    EXPECT_LE(head.thickness, 0.15f * camera->PixelsPerUnit(10) + 1e-3f);
    // The bands meet: each one starts where the one before ended, and the head is the object.
    for (size_t i = 1; i < list.Size(); ++i)
        EXPECT_EQ(std::get<PolylineCommand>(list.Commands()[i]).points.front(),
                  std::get<PolylineCommand>(list.Commands()[i - 1]).points.back());
    EXPECT_NEAR(head.points.back().x, camera->WorldToScreenPoint({1.8f, 0, 0}).x, 1e-3f);

    // Standing still, the tail runs out after the trail's time.
    Frames(20);
    // One point may remain, but it has no second point to form a band with, so nothing is drawn.
    EXPECT_LE(trail.PointCount(), 1u);
    EXPECT_TRUE(Draw().Empty());
    EXPECT_FALSE(scene.System<WorldEffectsSystem>().Busy());
}

TEST_F(WorldEffectsTest, ATrailRecordsOnlyWhileEmittingAndClearForgetsIt) {
    auto& trail = Trail();
    trail.emitting = false;
    auto& t = trail.Object().GetTransform();
    for (int i = 0; i < 5; ++i) {
        t.localPosition = {i * 0.5f, 0, 0};
        Frames(1);
    }
    EXPECT_EQ(trail.PointCount(), 0u);
    trail.emitting = true;
    for (int i = 0; i < 5; ++i) {
        t.localPosition = {0, i * 0.5f, 0};
        Frames(1);
    }
    // The five unrecorded moves along x must not turn up late, which would make this 10.
    EXPECT_EQ(trail.PointCount(), 5u);
    trail.Clear();
    EXPECT_EQ(trail.PointCount(), 0u);
    EXPECT_TRUE(Draw().Empty());
}
