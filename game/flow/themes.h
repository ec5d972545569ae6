// Which theme is current, and applying it: the piece materials of the table, the background, the
// markers' materials and sprite, the HUD and lose screen of the theme, and the pieces on the board.
#pragma once

#include <memory>
#include <vector>

#include "engine/world/material.h"
#include "game/board/node_data_table.h"
#include "game/core/gui_screen_type.h"

namespace game {

class AssetsConfiguration;
class ThemeSO;

class Themes : public ThemeCycle {
public:
    // A switch in play blends the board's and the play field's colours over this long.
    static constexpr float kBlendSeconds = 0.4f;
    int currentTheme = 0;
    // The themes to cycle through (the scene's assets configuration); set by the owner.
    const AssetsConfiguration* assetsConfig = nullptr;

    int CurrentThemeIndex() const override { return currentTheme; }
    void NextTheme() override;

    // The current theme in play: the pieces and the play field blend into its colours.
    void SwitchTheme();
    void SetMaterialsAndSpriteForMotive();
    int FindIndexOfMaterial() const;
    // The first theme whose piece materials hold this one; 0 when none does.
    int FindThemeOfMaterial(const std::shared_ptr<engine::Material>& material) const;
    // The theme of a table restored from a save: that of the last record whose material a theme
    // holds (the first theme when none does). Records that name no material the game has (none, or
    // a name it no longer knows) take that theme's materials for their place, as a theme switch
    // gives them; one line says how many did.
    int ThemeOfRestoredTable(const std::vector<std::shared_ptr<NodeData>>& table) const;
    void ChangeBackgroundMaterial();
    void ChangeGUIScreen();
    GUIScreenType GetLoseScreen() const;

private:
    const AssetsConfiguration& AssetsConfig() const;
    // The theme at `index`, counted round the list.
    const ThemeSO& CurrentTheme(int index) const;
};

}  // namespace game
