/*
 * Fills the asset fields from one configuration object through the reader, in an order that
 * matters for materials. Template names are only stored and resolve when used, while themes are
 * loaded on the spot, so a wrong theme name stops the read at once.
 */
#include "game/config/assets_configuration.h"

namespace game {

void AssetsConfiguration::Read(ConfigReader& r) {
    r.Template("Board_Template", Board_Template);
    r.TemplateList("Tutorial_Templates", Tutorial_Templates);
    r.Template("BoardColumn_Template", BoardColumn_Template);
    r.Template("BoardSlot_Template", BoardSlot_Template);
    r.Template("Node_Template", Node_Template);
    // The themes define their materials, so they are read before anything may name one.
    if (const auto* list = r.Raw("themes")) {
        if (!list->is_array()) r.Fail("themes", "expected a list of theme names, found " + list->dump());
        // A given list replaces the previous themes instead of adding to them.
        themes.clear();
        for (size_t i = 0; i < list->size(); ++i) {
            const std::string field = "themes[" + std::to_string(i) + "]";
            const auto& entry = (*list)[i];
            if (!entry.is_string()) r.Fail(field, "expected a theme name, found " + entry.dump());
            auto theme = ThemeSO::Load(entry.get<std::string>());
            if (!theme) r.Fail(field, "no theme named " + entry.dump() + " in the resources folder themes");
            themes.push_back(std::move(theme));
        }
    }
    // Checked outside the block above, so a missing field fails just as an empty list does, unless
    // themes were already set.
    if (themes.empty()) r.Fail("themes", "the game needs at least one theme");
    r.MaterialList("materialsForNodes", materialsForNodes);
    r.Float("FontSizeForOneDigit", FontSizeForOneDigit);
    r.Template("LineVisual_Template", LineVisual_Template);
    r.Template("LineCrossVisual_Template", LineCrossVisual_Template);
    r.Template("NodeLocation", NodeLocation);
    r.Template("MergeParticle_Template", MergeParticle_Template);
}

}  // namespace game
