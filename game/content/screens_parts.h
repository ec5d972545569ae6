// The builders of the screen templates, one per group of screens (see screens.h).
#pragma once

#include <string>

#include "engine/core/scene_object.h"
#include "game/content/screens_kit.h"

namespace game {
class GameplayScreen;
}

namespace game::screens_kit {

void BuildGameplayScreen(const std::string& name, GUIScreenType type, const Look& look);
// The 3x3 / 4x4 buttons in the bottom-right corner and their question; the panel covers the screen,
// so it hangs off the root rather than the safe area.
void BuildLevelSizeSwitch(engine::SceneObject& root, engine::SceneObject& safe, const Look& look);
// The settings button and panel, and the question before a restart.
void BuildHudPanels(engine::SceneObject& root, engine::SceneObject& topBar, GameplayScreen& hud,
                    const Look& look);
void BuildWinScreen(const std::string& name);
void BuildLoseScreen(const std::string& name, GUIScreenType type, const Look& look);
void BuildTutorialLoseScreen(const std::string& name);
void BuildTutorialScreen(const std::string& name);
void BuildReshuffleScreen(const std::string& name);
void BuildCoinsScreen(const std::string& name);
void BuildExampleScreen(const std::string& name);

}  // namespace game::screens_kit
