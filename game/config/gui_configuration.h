// The screen templates and the settings of the screens.
#pragma once

#include <string>
#include <vector>

#include "game/config/configuration.h"

namespace game {

// One entry of the screen list: the type the screen manager opens it by, and its template.
struct GUIScreenTemplate {
    GUIScreenType screenType = GUIScreenType::GameplayWhite;
    TemplateRef screenTemplate;
};

struct ScreenPadding {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

class GUIConfiguration : public ConfigurationAsset<GUIConfiguration> {
public:
    static constexpr const char* kTypeName = "GUIConfiguration";

    // UI
    std::vector<GUIScreenTemplate> AllGUIScreens;
    // Settings
    bool AdsEnabled = false;
    float WinPanelWaitTime = 3;
    // SafeScreen debug
    bool ForceSafeAreaForIphone = false;
    ScreenPadding SafeAreaPadding;  // left, right, top, bottom
    // Other
    std::string privacyPolicyURL = "https://example.com/mergeline/privacy";

    // The template of the first entry of this type, or nullptr (no entry, or its template is not
    // registered).
    engine::SceneObject* GetGUIScreen(GUIScreenType type) const;

    void Read(ConfigReader& reader);
};

}  // namespace game
