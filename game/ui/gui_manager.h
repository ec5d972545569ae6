// The screen manager: creates screens from the templates of the GUI configuration, finds them again
// by type and removes them. It also brings the UI's touch lock and the layer flying items cross.
#pragma once

#include <vector>

#include "engine/core/ref.h"
#include "game/core/gui_screen_type.h"
#include "game/core/singleton_behaviour.h"

namespace game {

class GUIScreen;

class GUIManager : public SingletonBehaviour<GUIManager> {
public:
    // Screens this manager created and has not removed, oldest first.
    std::vector<engine::Ref<GUIScreen>> AllOpenedUIScreens;

    // The listed screen of this type as it is, or a new one from the first template of that type (set
    // up and opened as asked); nullptr, with a log line, when the configuration has no such template.
    virtual GUIScreen* GetGUIScreen(GUIScreenType type, bool autoSetup, bool autoOpen);
    // Closes the first listed screen of this type and forgets it; a type that is not listed is ignored.
    virtual void RemoveGUIScreen(GUIScreenType type);
    // For the buttons of screens: a short lock of all UI touches, so one tap cannot trigger two buttons.
    void ButtonOnClick();

    // The live manager, or nullptr. Unlike instance() it never makes one, so screens that go while the
    // scene is torn down can ask.
    static GUIManager* Existing() { return _instance.Get(); }
    // Drops the screen from the list (it is being destroyed).
    void Forget(const GUIScreen& screen);

    void Awake() override;

private:
    void DropGone();
};

}  // namespace game
