// The HUD's score side: shows the score as merges, chains and bonuses raise it (the level's rules
// count them), the running combo, the milestone congratulations and the once-only new-best banner.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/tween/tween.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_animator.h"
#include "game/config/asset_ref.h"

namespace game {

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

    // "OnMergeFeedback": a counted merge's points are in the score.
    void OnMergeFeedback(int points);
    // "OnMergeFeedbackFinal": the chain's points are in the score.
    void ShowChainScore(int chain);
    // "OnAddPlayerExp": a result screen's bonus is in the score.
    void ShowBonusScore(int bonus);
    // The combo text of the running chain (none in the tutorial), and the new-best banner when the
    // rules say the score has just passed the best.
    void ShowComboMultipler();
    // "OnGlobalComboReset": the chain is over.
    void HideComboText();
    void ShowNewBestScore();
    // "OnMilestoneReached"
    void ShowCongratulations(const std::string& value);

private:
    void ShowScore();

    engine::tween::Tween congratulationsHide;
    engine::tween::Tween newBestHide;
};

}  // namespace game
