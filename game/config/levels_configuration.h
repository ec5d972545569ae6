// How levels begin: the number of tutorial levels.
#pragma once

#include "game/config/configuration.h"

namespace game {

class LevelsConfiguration : public ConfigurationAsset<LevelsConfiguration> {
public:
    static constexpr const char* kTypeName = "LevelsConfiguration";

    int NumberOfTutorialLevels = 0;

    void Read(ConfigReader& reader);
};

}  // namespace game
