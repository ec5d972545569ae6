// Which theme is current, and applying it: the piece materials of the table, the background, the
// markers' materials and sprite, the HUD and lose screen of the theme, and the pieces on the board.
#pragma once

#include <memory>

#include "engine/world/material.h"
#include "game/board/node_data_table.h"
#include "game/core/gui_screen_type.h"

namespace game {

class Themes : public ThemeCycle {
public:
    int currentTheme = 0;

    int CurrentThemeIndex() const override { return currentTheme; }
    void NextTheme() override;

    void SwitchTheme();
    void SetMaterialsAndSpriteForMotive();
    int FindIndexOfMaterial() const;
    // The first theme whose piece materials hold this one; 0 when none does.
    int FindThemeOfMaterial(const std::shared_ptr<engine::Material>& material) const;
    void ChangeBackgroundMaterial();
    void ChangeGUIScreen();
    GUIScreenType GetLoseScreen() const;
};

}  // namespace game
