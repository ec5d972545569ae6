// The HUD's score side: adds merge points to the score, shows the running combo, the milestone
// congratulations and the once-only new-best banner, and wins a tutorial level on its first counted
// merge.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/tween/tween.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_animator.h"
#include "game/config/asset_ref.h"

namespace game {

class Board;
class GameplayScreen;

class PlayerScorePanel : public engine::Behaviour<PlayerScorePanel> {
public:
    static constexpr const char* kComboBegin = "ComboPanel_Begin";
    static constexpr const char* kComboClimax = "ComboPanel_Climax";
    static constexpr const char* kComboEnd = "ComboPanel_End";

    engine::Ref<engine::Text> comboMultipler;
    engine::Ref<engine::UIAnimator> comboAnim;
    TemplateRef particleCombo;  // burst at the combo text when the combo grows
    engine::Ref<engine::Text> congratulations;
    engine::Ref<engine::SceneObject> newBestScore;
    engine::Ref<engine::SceneObject> particleNewBestScore;
    engine::Ref<GameplayScreen> gameplayScreen;
    int previousCombo = -1;  // highest combo already celebrated in this chain

    void RemapRefs(const engine::RefRemap& remap) override;
    void Awake() override;

    // "OnMergeFeedback" (points) and "OnMergeFeedbackFinal" (combo): both are scored.
    void OnMergeFeedback(int amount);
    // "OnAddPlayerExp"
    void AddPlayerScore(int exp);
    void ShowComboMultipler();
    // "OnGlobalComboReset": the chain is over.
    void HideComboText();
    void ShowNewBestScore();
    // "OnMilestoneReached"
    void ShowCongratulations(const std::string& value);
    // "OnBoardCreated": a new level may be won again.
    void OnBoardCreated(Board* board);

private:
    engine::tween::Tween congratulationsHide;
    engine::tween::Tween newBestHide;
    // A chain can count several merges; only the first of a tutorial level wins it.
    bool levelWinSent = false;
};

}  // namespace game
