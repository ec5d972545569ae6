// One visual theme: the materials of the pieces and the play field, the font of the value texts, the
// drag markers' look and the theme's two screens. Kept in the resources folder "themes".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/flow/configuration.h"

namespace game {

class ThemeSO {
public:
    static constexpr const char* kTypeName = "ThemeSO";

    std::string name;                                   // what the assets configuration lists it by
    std::shared_ptr<engine::Material> backgroundColor;  // a material, despite the name
    std::vector<std::shared_ptr<engine::Material>> nodeMaterials;  // at least one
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
};

}  // namespace game
