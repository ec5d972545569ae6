/*
 * Turns screen types into names and back with a linear search over one shared table, so both
 * directions agree on the spelling.
 */
#include "game/core/gui_screen_type.h"

#include <array>
#include <utility>

namespace game {
namespace {
// The size must equal the number of rows: a spare slot would hold a null name, which the text
// comparison in GUIScreenTypeFromName cannot take.
constexpr std::array<std::pair<GUIScreenType, const char*>, 10> kNames{{
    {GUIScreenType::GameplayWhite, "GameplayWhite"},
    {GUIScreenType::GameoverWin, "GameoverWin"},
    {GUIScreenType::GameoverLoseWhite, "GameoverLoseWhite"},
    {GUIScreenType::CoinsCollection, "CoinsCollection"},
    {GUIScreenType::Reshuffle, "Reshuffle"},
    {GUIScreenType::Tutorial, "Tutorial"},
    {GUIScreenType::GameplayBlack, "GameplayBlack"},
    {GUIScreenType::GameoverLoseBlack, "GameoverLoseBlack"},
    {GUIScreenType::GameoverLoseBlackTutorial, "GameoverLoseBlackTutorial"},
    {GUIScreenType::Example, "Example"},
}};
}  // namespace

const char* ToString(GUIScreenType type) {
    for (const auto& [t, name] : kNames)
        if (t == type) return name;
    return "?";
}

std::optional<GUIScreenType> GUIScreenTypeFromName(std::string_view name) {
    for (const auto& [t, n] : kNames)
        if (name == n) return t;
    // Case counts, so "tutorial" ends here while "Tutorial" gives type 5.
    return std::nullopt;
}

}  // namespace game
