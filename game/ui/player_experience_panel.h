// The HUD's experience bar and player level: shows the experience the level's rules award for chains
// and bonuses filling the bar, and a level-up with a short sequence.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/tween/sequence.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_animator.h"

namespace game {

class Board;
class GameplayScreen;

class PlayerExperiencePanel : public engine::Behaviour<PlayerExperiencePanel> {
public:
    engine::Ref<engine::RectTransform> WhiteRT;  // jumps to the new fill at once
    engine::Ref<engine::RectTransform> GreenRT;  // follows with a short animation
    float MaxFillSize = 550;
    float ProgressBarAnimTime = 0.3f;
    engine::Ref<engine::Text> PlayerLevelText;
    engine::Ref<engine::UIAnimationPlayer> LevelUpAnimation;  // optional
    engine::tween::Sequence greenFillSequence;
    engine::tween::Sequence levelUpSequence;
    bool levelUpAnimInProgress = false;
    engine::Ref<GameplayScreen> gameplayScreen;

    void RemapRefs(const engine::RefRemap& remap) override;
    // Draws the record's bar and level at once (see GameplayScreen::Awake).
    void Awake() override;

    void OnBoardCreated(Board* board);
    // "OnMergeFeedbackFinal": the chain's experience is on the record.
    void ShowChainExperience(int chain);
    // "OnAddPlayerExp": a result screen's bonus is on the record.
    void ShowBonusExperience(int bonus);
    // The last award the rules made (the level's `lastScoreChange`): the score, the bar and a level-up.
    void ShowExperienceGained();
    // The level-up seen on the panel, after the rules levelled the record up.
    void LevelUpAnim();
    void UpdatePlayerExpVisuals(int current, int levelUp, bool levelUpAnim);
    void UpdatePlayerExpVisuals();
    void UpdatePlayerExpVisualsInstant();

private:
    float Fill(int current, int levelUp) const;
    void UpdateLevelText();
};

}  // namespace game
