#include "engine/world/world_tweens.h"

#include <gtest/gtest.h>

#include "engine/world/world_fixture.h"

using namespace engine;
using world_test::WorldFixture;

namespace {
using WorldTweensTest = WorldFixture;

void ExpectColor(Color actual, Color expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
    EXPECT_NEAR(actual.a, expected.a, tolerance);
}
}  // namespace

TEST_F(WorldTweensTest, RendererColoursRunToTheirEndAndBelongToTheRenderer) {
    auto& o = scene.CreateObject("piece");
    auto& sprite = o.AddComponent<SpriteRenderer>();
    auto& text = o.AddComponent<TextRenderer>();
    sprite.color = Color::Black();
    text.color = Color(1, 1, 1, 1);
    tween::SpriteColor(sprite, Color(1, 0.5f, 0), 0.5f).SetEase(tween::Ease::Linear);
    tween::TextFade(text, 0, 0.5f).SetEase(tween::Ease::Linear);
    // Fifteen frames are half of the 0.5 s run, so linear easing puts red at 0.5 and green at
    // 0.25. The 0.02 tolerance is narrower than one frame's step of red, 1/30.
    Frames(15);
    ExpectColor(sprite.color, Color(0.5f, 0.25f, 0), 0.02f);
    EXPECT_NEAR(text.color.a, 0.5f, 0.02f);
    EXPECT_EQ(text.color.r, 1);  // a fade keeps the colour
    EXPECT_TRUE(tween::IsTweening(sprite));
    EXPECT_TRUE(tween::IsTweening(text));
    Frames(16);
    ExpectColor(sprite.color, Color(1, 0.5f, 0));
    EXPECT_EQ(text.color.a, 0);
    EXPECT_FALSE(tween::IsTweening(sprite));
}

TEST_F(WorldTweensTest, ADestroyedRendererTakesItsTweenWithIt) {
    auto& o = scene.CreateObject("label");
    auto& text = o.AddComponent<TextRenderer>();
    // The callback fails the test if it runs: five frames leave the tween unfinished, and the 70
    // after the destroy go past its 1 s length.
    tween::TextColor(text, Color::Black(), 1).OnComplete([] { ADD_FAILURE() << "completed after destroy"; });
    Frames(5);
    text.Destroy();
    Frames(70);
    EXPECT_FALSE(tween::IsTweening(&text));
}

TEST_F(WorldTweensTest, AMaterialTweenRecoloursItsMaterial) {
    auto owner = &scene.CreateObject("theme");
    auto material = std::make_shared<Material>(Material{"board", Color::White()});
    tween::MaterialColor(*owner, material, Color::Hex(0x204060), 0.25f);
    EXPECT_TRUE(tween::IsTweening(material.get()));
    Frames(16);
    ExpectColor(material->color, Color::Hex(0x204060));
    EXPECT_FALSE(tween::MaterialColor(*owner, nullptr, Color::Black(), 1).IsActive());
}

// Two meshes share the old material (as pieces of one value do): each blends on a copy of its own,
// the shared one and the new one keep their colours, and at the end each mesh holds the new one.
TEST_F(WorldTweensTest, AMeshBlendsIntoANewMaterialWithoutTouchingEitherMaterial) {
    auto old = std::make_shared<Material>(Material{"light", Color::Black()});
    auto next = std::make_shared<Material>(Material{"dark", Color(1, 0.5f, 0)});
    auto& a = scene.CreateObject("a").AddComponent<MeshRenderer>();
    auto& b = scene.CreateObject("b").AddComponent<MeshRenderer>();
    a.material = b.material = old;
    tween::MeshMaterial(a, next, 0.5f).SetEase(tween::Ease::Linear);
    tween::MeshMaterial(b, next, 0.5f).SetEase(tween::Ease::Linear);
    Frames(15);
    ASSERT_NE(a.material, old);
    ASSERT_NE(a.material, next);
    EXPECT_NE(a.material, b.material);
    ExpectColor(a.material->color, Color(0.5f, 0.25f, 0), 0.02f);
    ExpectColor(old->color, Color::Black());
    ExpectColor(next->color, Color(1, 0.5f, 0));

    // Given another material meanwhile (a piece levelling up), b keeps that one.
    auto other = std::make_shared<Material>(Material{"other", Color::White()});
    b.material = other;
    Frames(16);
    EXPECT_EQ(a.material, next);
    EXPECT_EQ(b.material, other);
    EXPECT_FALSE(tween::IsTweening(a));

    // A second blend under way goes on from where the first one stands.
    tween::MeshMaterial(a, old, 0.5f).SetEase(tween::Ease::Linear);
    Frames(15);
    tween::MeshMaterial(a, other, 0.5f).SetEase(tween::Ease::Linear);
    ExpectColor(a.material->color, Color(0.5f, 0.25f, 0), 0.02f);
    Frames(31);
    EXPECT_EQ(a.material, other);

    // No time, or nothing to blend from: at once.
    tween::MeshMaterial(a, next, 0);
    EXPECT_EQ(a.material, next);
    b.material = nullptr;
    tween::MeshMaterial(b, next, 0.5f);
    EXPECT_EQ(b.material, next);
}
