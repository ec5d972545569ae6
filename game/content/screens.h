// The authored screens, built in code: the in-game HUDs of both themes, the win and lose screens, the
// tutorial, reshuffle, coins and example screens, and the pictures and small templates they use (the
// flying star, the combo sparks). Each screen template is registered under the name the GUI
// configuration gives its type, laid out for a portrait phone.
#pragma once

#include "game/tutorial/tutorial_manager.h"

namespace game {

class GUIConfiguration;

// A star that flies across the UI (Vex_GUICollection items).
inline constexpr const char* kFlyingStarTemplate = "UI_FlyingStar";
// The sparks at the combo text when the combo grows.
inline constexpr const char* kComboBurstTemplate = "UI_ComboBurst";
// The five-pointed star picture (the pointing hand's name, kHandSprite, lives with the tutorial).
inline constexpr const char* kStarSprite = "UI_Star";

// Registers the pictures and templates (again: a second call replaces them) under the template names
// the GUI configuration gives them.
void RegisterScreenContent(const GUIConfiguration& gui);

}  // namespace game
