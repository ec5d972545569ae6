#include "game/ui/gui_manager.h"

#include <string>

#include "engine/core/log.h"

namespace game {

GUIScreen* GUIManager::GetGUIScreen(GUIScreenType type, bool /*autoSetup*/, bool /*autoOpen*/) {
    engine::Log::Line(std::string("GUIManager: no screen template for ") + ToString(type));
    return nullptr;
}

void GUIManager::RemoveGUIScreen(GUIScreenType /*type*/) {}

}  // namespace game
