// The game manager's theme operations: which theme is current, and applying it.
#include <algorithm>

#include "engine/world/mesh_renderer.h"
#include "game/flow/assets_configuration.h"
#include "game/flow/game_manager.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/ui/gui_manager.h"
#include "game/ui/gui_screen.h"

namespace game {
namespace {
const ThemeSO& CurrentTheme(int index) {
    const auto& themes = AssetsConfiguration::instance().themes;  // never empty: the loader refuses that
    const int count = static_cast<int>(themes.size());
    return *themes[static_cast<size_t>(((index % count) + count) % count)];
}

void SetBackground(const ThemeSO& theme) {
    if (auto* mesh =
            dynamic_cast<engine::MeshRenderer*>(GameplayManager::instance()->backgroundRenderer.Get()))
        mesh->material = theme.backgroundColor;
}
}  // namespace

GUIScreenType GameManager::GetLoseScreen() const {
    return CurrentTheme(currentTheme).loseScreen;
}

int GameManager::FindIndexOfMaterial() const {
    if (NodesData.empty()) return 0;
    const auto& materials = CurrentTheme(currentTheme).nodeMaterials;
    auto it = std::find(materials.begin(), materials.end(), NodesData.back()->NodeMeshMaterial);
    return it == materials.end() ? 0 : static_cast<int>(it - materials.begin()) + 1;
}

void GameManager::ChangeBackgroundMaterial() {
    SetBackground(CurrentTheme(currentTheme));
    ChangeGUIScreen();
}

void GameManager::ChangeGUIScreen() {
    GUIManager* gui = GUIManager::instance();
    if (GUIScreen* screen = currentGameplayScreen.Get()) {
        gui->RemoveGUIScreen(screen->GUIScreenType);
        screen->Object().Destroy();
        currentGameplayScreen = nullptr;
    }
    currentGameplayScreen = gui->GetGUIScreen(CurrentTheme(currentTheme).gameplayScreen, true, true);
}

// Re-theming the table, the markers and the board needs the board model and the drag markers;
// the board model completes these two.
void GameManager::SwitchMotive() {}

void GameManager::SetMaterialsAndSpriteForMotive() {}

}  // namespace game
