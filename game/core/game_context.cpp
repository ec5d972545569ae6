/*
 * Finds the context through a component's scene, and turns a part that is not there into a
 * MissingContextPart error.
 */
#include "game/core/game_context.h"

#include <string>

#include "engine/core/component.h"

namespace game {

GameContext& GameContext::Of(const engine::Component& component) {
    engine::Scene* scene = component.GetScene();
    if (!scene) throw MissingContextPart("GameContext: asked for by a component that is in no scene");
    return Of(*scene);
}

// Nulling the pointers makes a later request for a part throw in Need() instead of reaching an
// object that went with the scene.
void GameContext::OnSceneCleared() {
    configuration = {};
    record = nullptr;
    nodeTable = nullptr;
    flow = nullptr;
    level = nullptr;
    mixer = nullptr;
    vibrate = nullptr;
    share = nullptr;
}

void GameContext::Missing(const char* what) {
    throw MissingContextPart(std::string("GameContext: the scene has no ") + what +
                             " (its owner is not awake yet or was never made)");
}

}  // namespace game
