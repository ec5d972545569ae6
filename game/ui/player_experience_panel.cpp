#include "game/ui/player_experience_panel.h"

#include <algorithm>
#include <string>

#include "engine/events/event_bus.h"
#include "engine/math/saturate.h"
#include "engine/ui/ui_tweens.h"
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
    Listen(Message::OnMergeFeedbackFinal, &PlayerExperiencePanel::OnMergeFeedback);
    Listen(Message::OnAddPlayerExp, &PlayerExperiencePanel::AddPlayerExp);
    gameplayScreen = Object().GetComponentInParent<GameplayScreen>();
    UpdatePlayerExpVisualsInstant();
}

void PlayerExperiencePanel::OnBoardCreated(Board* /*board*/) {
    UpdatePlayerExpVisualsInstant();
}

void PlayerExperiencePanel::OnMergeFeedback(int combo) {
    UpdatePlayerExperienceByMerge(combo);
}

void PlayerExperiencePanel::UpdatePlayerExperienceByMerge(int combo) {
    AddPlayerExp(GameplayConfiguration::instance().GetComboExp(combo));
}

bool PlayerExperiencePanel::GainExperience(PlayerProgress& record, int exp, bool* unlocked4x4) {
    const int levelUp = GameplayConfiguration::instance().GetPlayerExperienceToLevelUp(record.PlayerLevel);
    const int total = engine::SaturatingAdd(record.CurrentExp, exp);
    if (unlocked4x4) *unlocked4x4 = false;
    if (total < levelUp) {
        record.CurrentExp = total;
        return false;
    }
    record.CurrentExp = total - levelUp;
    record.PlayerLevel = engine::SaturatingAdd(record.PlayerLevel, 1);
    if (record.PlayerLevel >= kUnlock4x4PlayerLevel && !record.level4x4Unlocked) {
        record.level4x4Unlocked = true;
        if (unlocked4x4) *unlocked4x4 = true;
    }
    return true;
}

void PlayerExperiencePanel::AddPlayerExp(int exp) {
    if (GameplayScreen* screen = gameplayScreen.Get()) screen->AddScore(exp);
    PlayerProgress& record = GameContext::Of(*this).Record();
    const int levelUp = GameplayConfiguration::instance().GetPlayerExperienceToLevelUp(record.PlayerLevel);
    const int total = engine::SaturatingAdd(record.CurrentExp, exp);
    bool unlocked4x4 = false;
    if (GainExperience(record, exp, &unlocked4x4)) LevelUpAnim(unlocked4x4);
    UpdatePlayerExpVisuals(total, levelUp, false);
}

void PlayerExperiencePanel::LevelUpAnim(bool unlocked4x4) {
    levelUpAnimInProgress = true;
    if (engine::UIAnimationPlayer* anim = LevelUpAnimation.Get(); anim && anim->Object().ActiveInHierarchy())
        anim->Play();
    if (unlocked4x4) engine::Bus().Broadcast(Message::On4x4Unlocked);
    levelUpSequence.Kill();
    levelUpSequence = engine::tween::Sequence(*this)
                          .AppendCallback([this] { UpdatePlayerExpVisuals(1, 1, true); })
                          .AppendInterval(ProgressBarAnimTime)
                          .AppendCallback([this] { UpdateLevelText(); })
                          .AppendCallback([this] {
                              levelUpAnimInProgress = false;
                              UpdatePlayerExpVisuals();
                          });
}

float PlayerExperiencePanel::Fill(int current, int levelUp) const {
    const float t = levelUp != 0 ? static_cast<float>(current) / static_cast<float>(levelUp) : 1.f;
    return engine::Lerp(0, MaxFillSize, std::clamp(t, 0.f, 1.f));
}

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
    UpdatePlayerExpVisuals(
        GameContext::Of(*this).Record().CurrentExp,
        GameplayConfiguration::instance().GetPlayerExperienceToLevelUp(GameContext::Of(*this).Record().PlayerLevel), false);
}

void PlayerExperiencePanel::UpdatePlayerExpVisualsInstant() {
    const int levelUp =
        GameplayConfiguration::instance().GetPlayerExperienceToLevelUp(GameContext::Of(*this).Record().PlayerLevel);
    const float fill = Fill(GameContext::Of(*this).Record().CurrentExp, levelUp);
    greenFillSequence.Kill();
    SetWidth(WhiteRT.Get(), fill);
    SetWidth(GreenRT.Get(), fill);
    UpdateLevelText();
}

void PlayerExperiencePanel::UpdateLevelText() {
    if (engine::Text* text = PlayerLevelText.Get())
        text->text = std::to_string(std::int64_t{GameContext::Of(*this).Record().PlayerLevel} + 1);
}

}  // namespace game
