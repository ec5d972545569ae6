// The HUD's experience bar and player level: experience from combos and bonuses fills the bar, and a
// full bar levels the player up with a short sequence. Reaching level 3 unlocks the 4x4 board.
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
struct PlayerProgress;

class PlayerExperiencePanel : public engine::Behaviour<PlayerExperiencePanel> {
public:
    // The player level (0-based, as the record keeps it) at which the 4x4 board opens.
    static constexpr int kUnlock4x4PlayerLevel = 2;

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
    // "OnMergeFeedbackFinal"
    void OnMergeFeedback(int combo);
    void UpdatePlayerExperienceByMerge(int combo);
    void AddPlayerExp(int exp);
    // What experience does to the record: the player levels up once its need is reached (once at
    // most; the rest carries over) and the 4x4 board unlocks at kUnlock4x4PlayerLevel. True on a
    // level-up; `unlocked4x4` says whether this gain unlocked the 4x4 board.
    static bool GainExperience(PlayerProgress& record, int exp, bool* unlocked4x4 = nullptr);
    // The level-up seen on the panel, after GainExperience levelled the record up.
    void LevelUpAnim(bool unlocked4x4);
    void UpdatePlayerExpVisuals(int current, int levelUp, bool levelUpAnim);
    void UpdatePlayerExpVisuals();
    void UpdatePlayerExpVisualsInstant();

private:
    float Fill(int current, int levelUp) const;
    void UpdateLevelText();
};

}  // namespace game
