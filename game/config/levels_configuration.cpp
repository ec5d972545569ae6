/*
 * Reads the tutorial level count; a missing key leaves it 0.
 */
#include "game/config/levels_configuration.h"

namespace game {

void LevelsConfiguration::Read(ConfigReader& r) {
    r.Int("NumberOfTutorialLevels", NumberOfTutorialLevels);
}

}  // namespace game
