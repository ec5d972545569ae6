/*
 * Finds the screen component on its own object at wake-up. The close button then goes through the
 * manager by type, so the manager's list forgets the screen too.
 */
#include "game/ui/example_gui_screen.h"

#include "game/ui/gui_manager.h"
#include "game/ui/gui_screen.h"

namespace game {

void ExampleGUIScreen::Awake() {
    GUIScreen = Object().GetComponent<game::GUIScreen>();
    if (engine::Button* close = CloseButton.Get())
        close->onClick.AddListener([this] { Example_CloseGuiScreen(); });
}

void ExampleGUIScreen::Example_CloseGuiScreen() {
    if (game::GUIScreen* screen = GUIScreen.Get())
        GUIManager::instance()->RemoveGUIScreen(screen->GUIScreenType);
}

}  // namespace game
