// Object templates, themes and the other assets the game builds its scene from. Templates are
// referred to by the names content registers them under.
#pragma once

#include <memory>
#include <vector>

#include "game/config/configuration.h"
#include "game/config/theme_so.h"

namespace game {

class AssetsConfiguration : public ConfigurationAsset<AssetsConfiguration> {
public:
    static constexpr const char* kTypeName = "AssetsConfiguration";

    // Gameplay
    TemplateRef Board_Template;
    std::vector<TemplateRef> Tutorial_Templates;  // indexed by level
    TemplateRef BoardColumn_Template;
    TemplateRef BoardSlot_Template;
    TemplateRef Node_Template;
    std::vector<std::shared_ptr<engine::Material>> materialsForNodes;
    float FontSizeForOneDigit = 5.2f;
    TemplateRef LineVisual_Template;
    TemplateRef LineCrossVisual_Template;
    TemplateRef NodeLocation;
    std::vector<std::shared_ptr<ThemeSO>> themes;  // at least one
    // VFX
    TemplateRef MergeParticle_Template;

    void Read(ConfigReader& reader);

private:
    std::vector<engine::Color> usedColors;
};

}  // namespace game
