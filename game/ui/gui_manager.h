// The screen manager: opens screens by type and removes them again. Screens themselves arrive with
// the screen templates; until then nothing is shown and every open request is answered with none.
#pragma once

#include "game/flow/singleton_behaviour.h"
#include "game/ui/gui_screen_type.h"

namespace game {

class GUIScreen;

class GUIManager : public SingletonBehaviour<GUIManager> {
public:
    // The open screen of this type, created (and set up and opened, as asked) when none is open.
    virtual GUIScreen* GetGUIScreen(GUIScreenType type, bool autoSetup, bool autoOpen);
    // Closes the open screen of this type; a type that is not open is ignored.
    virtual void RemoveGUIScreen(GUIScreenType type);
};

}  // namespace game
