/*
 * Fills the screen list and display settings from one JSON object and finds a screen's template by
 * type. Nested objects get their own ConfigReader, which carries the file name and the path so
 * far, so an error can name a field such as AllGUIScreens[2].template. Each nested reader must
 * call Finish, or its unknown keys would pass unnoticed.
 */
#include "game/config/gui_configuration.h"

namespace game {

// The first match decides: a later entry of the same type is not tried, even when the first one's
// template gives nullptr.
engine::SceneObject* GUIConfiguration::GetGUIScreen(GUIScreenType type) const {
    for (const auto& entry : AllGUIScreens)
        if (entry.screenType == type) return entry.screenTemplate.Get();
    return nullptr;
}

void GUIConfiguration::Read(ConfigReader& r) {
    if (const auto* list = r.Raw("AllGUIScreens")) {
        if (!list->is_array())
            r.Fail("AllGUIScreens",
                   "expected a list of {\"screenType\", \"template\"}, found " + list->dump());
        AllGUIScreens.clear();
        for (size_t i = 0; i < list->size(); ++i) {
            const std::string field = "AllGUIScreens[" + std::to_string(i) + "]";
            if (!(*list)[i].is_object()) r.Fail(field, "expected {\"screenType\", \"template\"}");
            ConfigReader e((*list)[i], r.File(), r.PathOf(field));
            GUIScreenTemplate entry;
            e.ScreenType("screenType", entry.screenType);
            e.Template("template", entry.screenTemplate);
            e.Finish();
            // A missing key would leave the GameplayWhite default in place. Checking after Finish
            // lets a misspelt key be reported as unknown first.
            if (!e.Raw("screenType")) e.Fail("screenType", "every screen entry names its screen type");
            AllGUIScreens.push_back(std::move(entry));
        }
    }
    r.Bool("AdsEnabled", AdsEnabled);
    r.Float("WinPanelWaitTime", WinPanelWaitTime);
    r.Bool("ForceSafeAreaForIphone", ForceSafeAreaForIphone);
    if (const auto* padding = r.Raw("SafeAreaPadding")) {
        if (!padding->is_object())
            r.Fail("SafeAreaPadding",
                   "expected {\"left\", \"right\", \"top\", \"bottom\"}, found " + padding->dump());
        ConfigReader p(*padding, r.File(), r.PathOf("SafeAreaPadding"));
        p.Int("left", SafeAreaPadding.left);
        p.Int("right", SafeAreaPadding.right);
        p.Int("top", SafeAreaPadding.top);
        p.Int("bottom", SafeAreaPadding.bottom);
        p.Finish();
    }
    r.String("privacyPolicyURL", privacyPolicyURL);
}

}  // namespace game
