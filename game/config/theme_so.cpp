/*
 * Loads a visual theme by name and works out which numeral colour reads on a tile. Load looks the
 * asset up and has Configuration read it, while Read fills the fields from the reader.
 * PieceNumeralColor turns a material into its index in a theme and hands that to NumeralColor,
 * which prefers the listed colour and otherwise compares contrasts.
 */
#include "game/config/theme_so.h"

#include <cmath>

#include "game/config/assets_configuration.h"

namespace game {

namespace {
float Linear(float channel) {
    return channel <= 0.04045f ? channel / 12.92f : std::pow((channel + 0.055f) / 1.055f, 2.4f);
}
}  // namespace

float RelativeLuminance(engine::Color color) {
    return 0.2126f * Linear(color.r) + 0.7152f * Linear(color.g) + 0.0722f * Linear(color.b);
}

// The order of the arguments does not matter, and the 0.05 keeps the divisor above zero for black:
// white on black gives 1.05 / 0.05 = 21.
float ContrastRatio(engine::Color a, engine::Color b) {
    const float la = RelativeLuminance(a), lb = RelativeLuminance(b);
    return (std::fmax(la, lb) + 0.05f) / (std::fmin(la, lb) + 0.05f);
}

engine::Color ReadableNumeralColor(engine::Color tile) {
    const engine::Color white = engine::Color::White();
    // A tie goes to white. Mid grey (0.5 per channel) has a luminance of about 0.214, so the dark
    // ink wins with about 4.1 against 3.98.
    return ContrastRatio(tile, kDarkNumeralColor) > ContrastRatio(tile, white) ? kDarkNumeralColor : white;
}

engine::Color PieceNumeralColor(const engine::Material* material, const AssetsConfiguration& assets) {
    if (!material) return engine::Color::White();
    for (const auto& theme : assets.themes) {
        if (!theme) continue;
        // Matches by address: a copy of a material is not found, even with the same colour. The
        // first theme listing it wins.
        for (size_t i = 0; i < theme->nodeMaterials.size(); ++i)
            if (theme->nodeMaterials[i].get() == material) return theme->NumeralColor(i);
    }
    return ReadableNumeralColor(material->color);
}

engine::Color ThemeSO::NumeralColor(size_t materialIndex) const {
    if (materialIndex < numeralColors.size() && numeralColors[materialIndex])
        return *numeralColors[materialIndex];
    const auto& material = materialIndex < nodeMaterials.size() ? nodeMaterials[materialIndex] : nullptr;
    return material ? ReadableNumeralColor(material->color) : engine::Color::White();
}

std::shared_ptr<ThemeSO> ThemeSO::Load(const std::string& themeName) {
    auto found = Configuration::FindAsset("themes", kTypeName, themeName);
    if (!found) return nullptr;
    std::shared_ptr<ThemeSO> theme = Configuration::ReadAsset<ThemeSO>(found->object, found->file);
    // Read does not set the name, so it is filled in here.
    theme->name = themeName;
    return theme;
}

void ThemeSO::Read(ConfigReader& r) {
    r.Material("backgroundColor", backgroundColor);
    // Every new piece value takes the next of these: a theme without one could not colour any piece.
    r.MaterialList("nodeMaterials", nodeMaterials, 1);
    r.ColorList("numeralColors", numeralColors);
    // Needs both lists read already. A shorter colour list is fine, since NumeralColor covers the
    // missing entries.
    if (numeralColors.size() > nodeMaterials.size())
        r.Fail("numeralColors", "has " + std::to_string(numeralColors.size()) + " colours for " +
                                    std::to_string(nodeMaterials.size()) + " node materials");
    r.Font("fontMaterial", fontMaterial);
    r.Material("lineGOMat", lineGOMat);
    r.Material("lineGOCrossMat", lineGOCrossMat);
    r.ScreenType("gameplayScreen", gameplayScreen);
    r.ScreenType("loseScreen", loseScreen);
    r.Sprite("nodeLocationSprite", nodeLocationSprite);
}

}  // namespace game
