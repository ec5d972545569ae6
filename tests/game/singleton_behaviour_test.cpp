/*
 * Checks how a singleton lookup behaves in small scenes built by each test: with no instance
 * present, while managers are still waking, and across a scene reload. The behaviours call
 * instance() from their own Awake and keep what they saw, so the tests can read afterwards what
 * the lookup gave at that moment. Object names tell a placed singleton from an emergency one.
 */
#include "game/core/singleton_behaviour.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/scene.h"

using namespace game;

namespace {

struct Keeper : SingletonBehaviour<Keeper> {
    Keeper* seenInAwake = nullptr;
    void Awake() override { seenInAwake = instance(); }
};

// Two singletons that look each other up while they are being created.
struct Left : SingletonBehaviour<Left> {
    void Awake() override;
    bool sawRight = false;
};
struct Right : SingletonBehaviour<Right> {};
void Left::Awake() {
    // An emergency object would be named "Right_EMERGENCY_SINGLETON", so comparing the name leaves
    // the flag false in that case.
    sawRight = Right::instance()->Object().name == "Right";
}

}  // namespace

TEST(SingletonBehaviour, AnEmptySceneGetsAnEmergencySingleton) {
    engine::Scene scene;
    Keeper* keeper = Keeper::instance();
    ASSERT_NE(keeper, nullptr);
    EXPECT_EQ(keeper->Object().name, "Keeper_EMERGENCY_SINGLETON");
    EXPECT_EQ(keeper->seenInAwake, keeper) << "its own creation step finds it, not a second one";
    EXPECT_EQ(Keeper::instance(), keeper);
    EXPECT_EQ(scene.Roots().size(), 1u);
}

TEST(SingletonBehaviour, ManagersCreatedTogetherFindEachOther) {
    engine::Scene scene;
    auto& root = scene.CreateObject("Scene");
    // Kept inactive until both children exist: Left is added first, and if it woke at once its
    // lookup would find no Right.
    root.SetActive(false);
    Left& left = root.CreateChild("Left").AddComponent<Left>();
    root.CreateChild("Right").AddComponent<Right>();
    root.SetActive(true);
    EXPECT_TRUE(left.sawRight);
    EXPECT_EQ(scene.Find("Right_EMERGENCY_SINGLETON"), nullptr);
}

TEST(SingletonBehaviour, TheLookupRunsAgainAfterASceneReload) {
    engine::Scene scene;
    scene.SetBuilder([](engine::Scene& s) { s.CreateObject("Keeper").AddComponent<Keeper>(); });
    scene.Build();
    Keeper* first = Keeper::instance();
    EXPECT_EQ(first->Object().name, "Keeper");
    first->seenInAwake = nullptr;  // marks the old one (the new one may reuse its memory)
    engine::Ref<Keeper> old = first;
    scene.Reload();
    scene.Frame(1.0 / 60);
    Keeper* second = Keeper::instance();
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(old) << "the old one went with the old scene";
    EXPECT_EQ(second->seenInAwake, second) << "a fresh one";
    // The plain name shows that the builder made this one, not the emergency path.
    EXPECT_EQ(second->Object().name, "Keeper");
    EXPECT_EQ(scene.Roots().size(), 1u);

    second->Object().SetActive(false);  // an inactive singleton does not count
    EXPECT_EQ(Keeper::instance(), second) << "the cached one stays while it lives";
}

TEST(SingletonBehaviour, ShortTypeNameDropsTheNamespace) {
    EXPECT_EQ(ShortTypeName(typeid(Keeper)), "Keeper");
    // The full name of std::string varies by compiler and can carry qualified template arguments,
    // so only the absence of "::" is checked.
    EXPECT_EQ(ShortTypeName(typeid(std::string)).find("::"), std::string::npos);
}
