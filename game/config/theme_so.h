// One visual theme: the materials of the pieces and the play field, the font of the value texts, the
// drag markers' look and the theme's two screens. Kept in the resources folder "themes".
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/config/configuration.h"

namespace game {

class AssetsConfiguration;

class ThemeSO {
public:
    static constexpr const char* kTypeName = "ThemeSO";

    std::string name;                                   // what the assets configuration lists it by
    std::shared_ptr<engine::Material> backgroundColor;  // a material, despite the name
    std::vector<std::shared_ptr<engine::Material>> nodeMaterials;  // at least one
    // The numeral's colour on a piece of each material, in the same order; a missing or null entry
    // takes whichever of white and the dark ink stands out more from that tile.
    std::vector<std::optional<engine::Color>> numeralColors;
    std::shared_ptr<engine::FontAsset> fontMaterial;
    std::shared_ptr<engine::Material> lineGOMat;
    std::shared_ptr<engine::Material> lineGOCrossMat;
    GUIScreenType gameplayScreen = GUIScreenType::GameplayWhite;
    GUIScreenType loseScreen = GUIScreenType::GameoverLoseWhite;
    SpriteRef nodeLocationSprite;

    // The theme called `themeName` in the resources folder "themes"; throws ConfigurationError when
    // there is none or it is broken. Its materials and font are registered in the libraries.
    static std::shared_ptr<ThemeSO> Load(const std::string& themeName);

    void Read(ConfigReader& reader);

    engine::Color NumeralColor(size_t materialIndex) const;
};

// The dark ink of numerals on light tiles.
inline constexpr engine::Color kDarkNumeralColor = engine::Color::Hex(0x1E1F2A);

// Relative luminance of an sRGB colour (0 black, 1 white) and the contrast ratio of two colours
// (1 to 21), as the accessibility guidelines for text define them; alpha is ignored.
float RelativeLuminance(engine::Color color);
float ContrastRatio(engine::Color a, engine::Color b);
// White, or the dark ink where that contrasts more with the tile.
engine::Color ReadableNumeralColor(engine::Color tile);
// The numeral colour of a piece drawn with this body material: the colour the theme that lists the
// material gives it (of `assets`' themes), else the readable one for its colour (white without a material).
engine::Color PieceNumeralColor(const engine::Material* material, const AssetsConfiguration& assets);

}  // namespace game
