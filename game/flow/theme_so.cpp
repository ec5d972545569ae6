#include "game/flow/theme_so.h"

namespace game {

std::shared_ptr<ThemeSO> ThemeSO::Load(const std::string& themeName) {
    auto found = Configuration::FindAsset("themes", kTypeName, themeName);
    if (!found) return nullptr;
    std::shared_ptr<ThemeSO> theme = Configuration::ReadAsset<ThemeSO>(found->object, found->file);
    theme->name = themeName;
    return theme;
}

void ThemeSO::Read(ConfigReader& r) {
    r.Material("backgroundColor", backgroundColor);
    // Every new piece value takes the next of these: a theme without one could not colour any piece.
    r.MaterialList("nodeMaterials", nodeMaterials, 1);
    r.Font("fontMaterial", fontMaterial);
    r.Material("lineGOMat", lineGOMat);
    r.Material("lineGOCrossMat", lineGOCrossMat);
    r.ScreenType("gameplayScreen", gameplayScreen);
    r.ScreenType("loseScreen", loseScreen);
    r.Sprite("nodeLocationSprite", nodeLocationSprite);
}

}  // namespace game
