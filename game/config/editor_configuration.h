// Editor-side settings; it has no fields and the game does not use it.
#pragma once

#include "game/config/configuration.h"

namespace game {

class EditorConfiguration : public ConfigurationAsset<EditorConfiguration> {
public:
    static constexpr const char* kTypeName = "EditorConfiguration";

    void Read(ConfigReader& /*reader*/) {}
};

}  // namespace game
