// The screen after a lost level: shows the level's score, and says so when that score is the best
// score; its "Next" button (or, when autoNextLevel is set, a timer) starts the next level.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace game {

class GUIScreen;

class LoseScreen : public engine::Behaviour<LoseScreen> {
public:
    float GuiVisibleTimer = 2;
    engine::Ref<game::GUIScreen> GUIScreen;
    engine::Ref<engine::Text> scoreText;
    bool autoNextLevel = false;
    engine::Ref<engine::Button> NextLevelButton;
    engine::Ref<engine::SceneObject> NewBestGO;  // shown when the level's score is the best score

    void RemapRefs(const engine::RefRemap& remap) override;
    void Awake() override;

    void StartNextLevel();
};

}  // namespace game
