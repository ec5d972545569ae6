// A screen: the component on the root of every screen template, found again by its type. The
// screens' opening, closing and fades come with the screen templates.
#pragma once

#include "engine/core/component.h"
#include "game/ui/gui_screen_type.h"

namespace game {

class GUIScreen : public engine::Behaviour<GUIScreen> {
public:
    game::GUIScreenType GUIScreenType = game::GUIScreenType::GameplayWhite;
};

}  // namespace game
