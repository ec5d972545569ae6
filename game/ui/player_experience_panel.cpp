/*
 * Draws the player's experience as two bars, white and green, with the level number beside them. A
 * gain sets the white bar at once and lets the green one catch up; Awake and a new board set both
 * without animation. On a level-up a sequence first fills the bars, then changes the number, then
 * shows the progress stored in the record. While it runs, levelUpAnimInProgress holds back
 * ordinary updates.
 */
#include "game/ui/player_experience_panel.h"

#include <algorithm>
#include <string>

#include "engine/ui/ui_tweens.h"
#include "game/board/level_state.h"
#include "game/config/gameplay_configuration.h"
#include "game/core/game_context.h"
#include "game/core/message.h"
#include "game/persistence/player_progress.h"
#include "game/ui/gameplay_screen.h"

namespace game {
namespace {
void SetWidth(engine::RectTransform* rect, float width) {
    if (rect) rect->sizeDelta.x = width;
}
}  // namespace

void PlayerExperiencePanel::RemapRefs(const engine::RefRemap& remap) {
    remap(WhiteRT);
    remap(GreenRT);
    remap(PlayerLevelText);
    remap(LevelUpAnimation);
    remap(gameplayScreen);
}

void PlayerExperiencePanel::Awake() {
    Listen(Message::OnBoardCreated, &PlayerExperiencePanel::OnBoardCreated);
    Listen(Message::OnMergeFeedbackFinal, &PlayerExperiencePanel::ShowChainExperience);
    Listen(Message::OnAddPlayerExp, &PlayerExperiencePanel::ShowBonusExperience);
    gameplayScreen = Object().GetComponentInParent<GameplayScreen>();
    UpdatePlayerExpVisualsInstant();
}

void PlayerExperiencePanel::OnBoardCreated(Board* /*board*/) {
    UpdatePlayerExpVisualsInstant();
}

void PlayerExperiencePanel::ShowChainExperience(int /*chain*/) {
    ShowExperienceGained();
}

void PlayerExperiencePanel::ShowBonusExperience(int /*bonus*/) {
    ShowExperienceGained();
}

void PlayerExperiencePanel::ShowExperienceGained() {
    if (GameplayScreen* screen = gameplayScreen.Get()) screen->ShowScore();
    // The numbers come from the level state, not from the message's argument, so lastScoreChange
    // must be written before the message is sent. After a level-up the update below returns early,
    // since LevelUpAnim has just raised the flag.
    const ScoreChange& change = GameContext::Of(*this).Level().lastScoreChange;
    if (change.levelUp) LevelUpAnim();
    UpdatePlayerExpVisuals(change.experienceTotal, change.levelUpAt, false);
}

void PlayerExperiencePanel::LevelUpAnim() {
    levelUpAnimInProgress = true;
    if (engine::UIAnimationPlayer* anim = LevelUpAnimation.Get(); anim && anim->Object().ActiveInHierarchy())
        anim->Play();
    // A second level-up during the first starts the sequence over; the killed one can no longer
    // clear the flag too early.
    levelUpSequence.Kill();
    levelUpSequence = engine::tween::Sequence(*this)
                          .AppendCallback([this] { UpdatePlayerExpVisuals(1, 1, true); })
                          .AppendInterval(ProgressBarAnimTime)
                          .AppendCallback([this] { UpdateLevelText(); })
                          .AppendCallback([this] {
                              // Must be cleared before the update, which would otherwise return
                              // without drawing anything.
                              levelUpAnimInProgress = false;
                              UpdatePlayerExpVisuals();
                          });
}

// Turns progress into a bar width: 30 of 120 gives a quarter of MaxFillSize. A threshold of 0
// counts as full, which also avoids the division, and progress past the threshold stays at full
// width.
float PlayerExperiencePanel::Fill(int current, int levelUp) const {
    const float t = levelUp != 0 ? static_cast<float>(current) / static_cast<float>(levelUp) : 1.f;
    return engine::Lerp(0, MaxFillSize, std::clamp(t, 0.f, 1.f));
}

// The green bar waits a quarter of ProgressBarAnimTime and grows for half of it, so it is done at
// three quarters, before the level-up sequence moves on after the whole time. The levelUpAnim
// argument lets that sequence pass its own block.
void PlayerExperiencePanel::UpdatePlayerExpVisuals(int current, int levelUp, bool levelUpAnim) {
    if (!levelUpAnim && levelUpAnimInProgress) return;
    const float fill = Fill(current, levelUp);
    SetWidth(WhiteRT.Get(), fill);
    greenFillSequence.Kill();
    engine::RectTransform* green = GreenRT.Get();
    if (!green) return;
    const engine::Vec2 to{fill, green->sizeDelta.y};
    greenFillSequence = engine::tween::Sequence(*this)
                            .AppendInterval(0.25f * ProgressBarAnimTime)
                            .Append(engine::tween::SizeDelta(*green, to, 0.5f * ProgressBarAnimTime));
}

void PlayerExperiencePanel::UpdatePlayerExpVisuals() {
    UpdatePlayerExpVisuals(GameContext::Of(*this).Record().CurrentExp,
                           GameContext::Of(*this).GameplayConfig().GetPlayerExperienceToLevelUp(
                               GameContext::Of(*this).Record().PlayerLevel),
                           false);
}

void PlayerExperiencePanel::UpdatePlayerExpVisualsInstant() {
    const int levelUp = GameContext::Of(*this).GameplayConfig().GetPlayerExperienceToLevelUp(
        GameContext::Of(*this).Record().PlayerLevel);
    const float fill = Fill(GameContext::Of(*this).Record().CurrentExp, levelUp);
    // A green tween still running would go on changing the width set below.
    greenFillSequence.Kill();
    SetWidth(WhiteRT.Get(), fill);
    SetWidth(GreenRT.Get(), fill);
    UpdateLevelText();
}

// The stored level counts from 0, so level 0 reads "1". Widening to 64 bits first keeps the + 1
// from overflowing at the largest int.
void PlayerExperiencePanel::UpdateLevelText() {
    if (engine::Text* text = PlayerLevelText.Get())
        text->text = std::to_string(std::int64_t{GameContext::Of(*this).Record().PlayerLevel} + 1);
}

}  // namespace game
