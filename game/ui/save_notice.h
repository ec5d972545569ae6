// A small card at the bottom of the screen that tells the player when progress is not being saved or
// was not all read: the save file could not be opened at start (the run plays without it), a save
// failed (a full or read-only disk), or the start kept a copy of a save it could not take whole. It
// shows once per run, for whichever comes first, until the player taps OK.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace game {

class SaveNotice : public engine::Behaviour<SaveNotice> {
public:
    engine::Ref<engine::SceneObject> PanelGO;
    engine::Ref<engine::Text> TitleText;
    engine::Ref<engine::Text> MessageText;
    engine::Ref<engine::Button> DismissButton;

    void RemapRefs(const engine::RefRemap& remap) override;
    void Awake() override;
    // Looks at the save file's state of the run; cheap, so every frame.
    void Update() override;

    void Show(const std::string& title, const std::string& message);
    void Dismiss();
    bool IsShown() const;

    // A new run (tests) may show the notice again.
    static void ForgetShown();
};

}  // namespace game
