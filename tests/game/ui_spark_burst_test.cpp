// The spark burst: sparks fly out, fade and shrink over their time and are put away when they land; a
// second burst sends the same sparks out again; a spawned burst makes its own; and a burst draws from
// the random source exactly three times a spark, which seeded games depend on.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/ui/ui_spark_burst.h"

using namespace game;

namespace {

constexpr double kStep = 1.0 / 60.0;

class SparkBurstTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Random::Seed(11);
        burstObject = &scene.CreateObject("Burst");
        burstObject->SetActive(false);
        burstObject->AddComponent<engine::RectTransform>();
        burst = &burstObject->AddComponent<UISparkBurst>();
        burst->count = 6;
        burst->lifetime = 0.5f;
        burst->distance = 200;
        burst->color = {1, 0.8f, 0.2f, 0.9f};
    }
    void TearDown() override { scene.Clear(); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Frame(kStep);
    }
    void Fire() {
        burstObject->SetActive(false);
        burstObject->SetActive(true);
    }
    // The spark objects under the burst, active or not.
    std::vector<engine::SceneObject*> Sparks() const {
        std::vector<engine::SceneObject*> out;
        for (const auto& child : burstObject->Children())
            if (child->name == "Spark" && !child->DestroyRequested()) out.push_back(child.get());
        return out;
    }
    int Flying() const {
        int n = 0;
        for (auto* s : Sparks()) n += s->ActiveSelf() ? 1 : 0;
        return n;
    }

    engine::Scene scene;
    engine::SceneObject* burstObject = nullptr;
    UISparkBurst* burst = nullptr;
};

TEST_F(SparkBurstTest, SparksFlyOutFadeAndShrinkThenArePutAway) {
    Fire();
    ASSERT_EQ(Sparks().size(), 6u);
    EXPECT_EQ(Flying(), 6);
    for (auto* s : Sparks()) {
        EXPECT_EQ(s->GetComponent<engine::RectTransform>()->anchoredPosition, (engine::Vec2{0, 0}));
        EXPECT_FLOAT_EQ(s->GetComponent<engine::Image>()->color.a, 0.9f);
        EXPECT_FALSE(s->GetComponent<engine::Image>()->raycastTarget) << "sparks never take a touch";
    }
    Frames(12);  // 0.2 s: every spark is still on its way (each takes 0.35 to 0.5 s)
    EXPECT_EQ(Flying(), 6);
    for (auto* s : Sparks()) {
        const float away = s->GetComponent<engine::RectTransform>()->anchoredPosition.Length();
        EXPECT_GT(away, 200 * 0.55f * 0.3f);
        EXPECT_LE(away, 200.f);
        const float alpha = s->GetComponent<engine::Image>()->color.a;
        EXPECT_GT(alpha, 0.f);
        EXPECT_LT(alpha, 0.9f);
        EXPECT_LT(s->GetTransform().localScale.x, 1.f);
        EXPECT_GT(s->GetTransform().localScale.x, 0.4f);
    }
    Frames(19);  // past 0.5 s: all have landed
    EXPECT_EQ(Flying(), 0);
    EXPECT_EQ(Sparks().size(), 6u) << "landed sparks are kept for the next burst";
}

TEST_F(SparkBurstTest, AnotherBurstSendsTheSameSparksOutAgainFromTheCentre) {
    for (int frames : {40, 10}) {  // after the last one landed, and while it is still on its way
        SCOPED_TRACE(frames);
        Fire();
        const std::vector<engine::SceneObject*> first = Sparks();
        Frames(frames);
        Fire();
        EXPECT_EQ(Sparks(), first) << "no new objects";
        EXPECT_EQ(Flying(), 6);
        for (auto* s : Sparks()) {
            EXPECT_EQ(s->GetComponent<engine::RectTransform>()->anchoredPosition, (engine::Vec2{0, 0}));
            EXPECT_FLOAT_EQ(s->GetComponent<engine::Image>()->color.a, 0.9f);
            EXPECT_FLOAT_EQ(s->GetTransform().localScale.x, 1.f);
        }
        Frames(18);
        EXPECT_EQ(Flying(), 6) << "the second burst has its own full time";
        Frames(20);
        EXPECT_EQ(Flying(), 0);
    }
    burst->count = 3;
    Fire();
    EXPECT_EQ(Flying(), 3) << "a smaller count leaves the extra sparks put away";
}

TEST_F(SparkBurstTest, ASpawnedBurstMakesItsOwnSparks) {
    Fire();
    engine::SceneObject proto(nullptr, "Burst");  // a template: kept out of the scene
    proto.AddComponent<engine::RectTransform>();
    proto.AddComponent<UISparkBurst>().count = 4;
    proto.SetActive(false);
    engine::SceneObject& a = scene.Spawn(proto);
    engine::SceneObject& b = scene.Spawn(proto);
    a.SetActive(true);
    b.SetActive(true);
    EXPECT_EQ(proto.ChildCount(), 0u) << "the template stays bare";
    EXPECT_EQ(a.ChildCount(), 4u);
    EXPECT_EQ(b.ChildCount(), 4u);
    Frames(40);
    for (auto* o : {&a, &b})
        for (const auto& s : o->Children()) EXPECT_FALSE(s->ActiveSelf());
}

TEST_F(SparkBurstTest, ABurstDrawsThreeTimesASparkFromTheRandomSource) {
    for (int count : {1, 6, 14}) {
        SCOPED_TRACE(count);
        burst->count = count;
        engine::Random::Seed(5);
        Fire();
        const std::uint64_t after = engine::Random::Next();
        engine::Random::Seed(5);
        for (int i = 0; i < 3 * count; ++i) engine::Random::Value();
        EXPECT_EQ(engine::Random::Next(), after);
    }
}

}  // namespace
