/*
 * Opens the example screen through the shared manager, set up and faded in, and closes it by type.
 */
#include "game/ui/example_controller.h"

#include "game/ui/gui_manager.h"

namespace game {

void ExampleController::ShowExampleGUI() {
    GUIManager::instance()->GetGUIScreen(GUIScreenType::Example, true, true);
}

void ExampleController::RemoveExampleGUI() {
    GUIManager::instance()->RemoveGUIScreen(GUIScreenType::Example);
}

}  // namespace game
