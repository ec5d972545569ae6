// The screen after a won level: its "Next" button starts the following level. When it has opened,
// stars fly from its title to the player's level on the HUD.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/config/asset_ref.h"
#include "game/core/node_data.h"

namespace game {

class GUIScreen;

class WinScreen : public engine::Behaviour<WinScreen> {
public:
    float GuiVisibleTimer = 2;
    engine::Ref<engine::Text> NodeText;
    engine::Ref<game::GUIScreen> GUIScreen;
    engine::Ref<engine::Button> NextLevelButton;
    // Where the stars leave from (the card's big star: from the title they would hide it while they
    // gather), and what flies.
    engine::Ref<engine::RectTransform> StarsFromRT;
    TemplateRef StarTemplate;
    int StarCount = 5;

    void RemapRefs(const engine::RefRemap& remap) override;
    void Awake() override;

    void StartNextLevel();
    void ClosePanel();
    // The bonus for the card's piece (2048 or 4096), put to the level's rules and announced.
    void AddBonusExperience(NodeType nodeType);
    // Sends the stars to the level text of the open gameplay screen, if there is one.
    void FlyStarsToLevel();
};

}  // namespace game
