#include "game/core/game_context.h"

#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "game/config/gameplay_configuration.h"
#include "game/gameplay/gameplay_manager.h"

using namespace game;

// A part nobody put in is an error that names it; the level in play is there from the gameplay
// manager's Awake until it goes, and a cleared scene has none of the parts (the configuration
// included: the installer hands it in again when it builds).
TEST(GameContext, APartIsThereFromItsOwnersAwakeUntilItGoes) {
    engine::Scene scene;
    GameContext& context = GameContext::Of(scene);
    EXPECT_THROW(context.Record(), MissingContextPart);
    EXPECT_THROW(context.Level(), MissingContextPart);
    EXPECT_THROW(context.Flow(), MissingContextPart);
    EXPECT_THROW(context.NodeTable(), MissingContextPart);
    EXPECT_THROW(context.GameplayConfig(), MissingContextPart) << "a scene not built by the installer";
    EXPECT_THROW(context.LevelsConfig(), MissingContextPart);

    engine::SceneObject& root = scene.CreateObject("Game");
    root.SetActive(false);
    GameplayManager& gameplay = root.CreateChild("GameplayManager").AddComponent<GameplayManager>();
    EXPECT_THROW(context.Level(), MissingContextPart) << "not awake yet";
    root.SetActive(true);
    EXPECT_EQ(&context.Level(), &gameplay);
    EXPECT_EQ(&GameContext::Of(gameplay), &context) << "a component reaches its own scene's";

    gameplay.Object().Destroy();
    scene.Frame(1.0 / 60);
    EXPECT_THROW(context.Level(), MissingContextPart);

    root.CreateChild("GameplayManager").AddComponent<GameplayManager>();
    GameplayConfiguration gameplayConfig;
    context.configuration.gameplay = &gameplayConfig;
    EXPECT_EQ(&context.GameplayConfig(), &gameplayConfig);
    scene.Clear();
    EXPECT_EQ(context.level, nullptr);
    EXPECT_EQ(context.configuration.gameplay, nullptr);
}
