// Every screen the game can open, keyed by type.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace game {

enum class GUIScreenType : std::int32_t {
    GameplayWhite = 0,
    GameoverWin = 1,
    GameoverLoseWhite = 2,
    CoinsCollection = 3,
    Reshuffle = 4,
    Tutorial = 5,
    GameplayBlack = 6,
    GameoverLoseBlack = 7,
    GameoverLoseBlackTutorial = 8,
    Example = 9999,
};

enum class PanelType : std::int32_t {
    Screen = 0,
    Popup = 1,
};

const char* ToString(GUIScreenType type);
// The type with this exact name, as the configuration files write it.
std::optional<GUIScreenType> GUIScreenTypeFromName(std::string_view name);

}  // namespace game
