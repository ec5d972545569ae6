/*
 * Turns the level's messages into feedback on the HUD: a redrawn score, the combo text with its
 * burst, and two notices that hide themselves after a delay. Awake subscribes the handlers; those
 * for points ignore the number they are sent and work from the level state. ShowComboMultipler
 * raises previousCombo as it celebrates, and HideComboText sets it back to -1 when the chain ends.
 * Each timed notice keeps a tween handle of its own, so showing it again restarts its hiding.
 */
#include "game/ui/player_score_panel.h"

#include "engine/core/scene.h"
#include "engine/ui/rect_transform.h"
#include "game/config/gameplay_configuration.h"
#include "game/core/game_context.h"
#include "game/core/message.h"
#include "game/gameplay/level_rules.h"
#include "game/ui/gameplay_screen.h"

namespace game {
namespace {
constexpr float kBurstDrop = 200;  // the burst starts this far below the combo text
constexpr float kBurstLife = 0.5f;
constexpr float kNewBestTime = 1;
}  // namespace

void PlayerScorePanel::RemapRefs(const engine::RefRemap& remap) {
    remap(comboMultipler);
    remap(comboAnim);
    remap(congratulations);
    remap(newBestScore);
    remap(particleNewBestScore);
    remap(gameplayScreen);
}

void PlayerScorePanel::Awake() {
    Listen(Message::OnMergeFeedback, &PlayerScorePanel::OnMergeFeedback);
    Listen(Message::OnMergeFeedbackFinal, &PlayerScorePanel::ShowChainScore);
    Listen(Message::OnGlobalComboReset, &PlayerScorePanel::HideComboText);
    Listen(Message::OnAddPlayerExp, &PlayerScorePanel::ShowBonusScore);
    Listen(Message::OnMilestoneReached, &PlayerScorePanel::ShowCongratulations);
    // The screen is looked up among the parents, so the panel has to sit below a GameplayScreen.
    // Without one, ShowScore and the best-line handover do nothing.
    gameplayScreen = Object().GetComponentInParent<GameplayScreen>();
}

void PlayerScorePanel::ShowScore() {
    if (GameplayScreen* screen = gameplayScreen.Get()) screen->ShowScore();
}

void PlayerScorePanel::OnMergeFeedback(int /*points*/) {
    ShowScore();
    ShowComboMultipler();
}

void PlayerScorePanel::ShowChainScore(int /*chain*/) {
    ShowScore();
    ShowComboMultipler();
}

void PlayerScorePanel::ShowBonusScore(int /*bonus*/) {
    ShowScore();
}

void PlayerScorePanel::ShowComboMultipler() {
    const GameContext& context = GameContext::Of(*this);
    const LevelState& level = context.Level();
    const int combo = level.globalCombo;
    // A globalCombo of 0 shows no text. The text counts one higher than the state, so a
    // globalCombo of 1 reads "Combo 2X".
    if (!LevelRules::InTutorial(context.Record()) && combo > 0) {
        engine::Text* text = comboMultipler.Get();
        if (text) text->text = "Combo " + std::to_string(combo + 1) + "X";
        engine::UIAnimator* anim = comboAnim.Get();
        // Both merge messages end up here, so the same combo can arrive twice. With previousCombo
        // at 1, a first call with combo 2 celebrates and stores 2; a second finds 2 > 2 false and
        // only refreshes the text.
        if (combo > previousCombo) {
            // A hidden text has nothing to play; it pops in with its first state when shown below.
            if (anim && anim->Object().ActiveInHierarchy()) anim->Play(kComboClimax);
            if (text) {
                if (const engine::SceneObject* burst = particleCombo.Get()) {
                    // The copy is placed and turned before SetActive, so one spawned inactive is
                    // already in position when it starts.
                    engine::SceneObject& effect = GetScene()->Spawn(*burst, &text->Object());
                    if (auto* rect = effect.GetComponent<engine::RectTransform>())
                        rect->anchoredPosition = {0, -kBurstDrop};
                    effect.GetTransform().localRotationZ = 0;
                    effect.SetActive(true);
                    effect.Destroy(kBurstLife);
                }
            }
            previousCombo = combo;
        }
        if (text && !text->Object().ActiveSelf()) text->Object().SetActive(true);
        // HideComboText leaves the animator in its end state; a new combo has to play the opening
        // state to bring the text back. Any other state is left running.
        if (anim && anim->CurrentState() == kComboEnd) anim->Play(kComboBegin);
    }

    // This stands outside the combo condition, so the banner also appears with no combo running or
    // during the tutorial.
    if (level.lastScoreChange.newBest) {
        ShowNewBestScore();
        // With the mark back at -1, the next call with a combo above 0 celebrates again, even if
        // the combo has not grown.
        previousCombo = -1;
    }
}

void PlayerScorePanel::HideComboText() {
    engine::UIAnimator* anim = comboAnim.Get();
    if (anim && anim->Object().ActiveInHierarchy()) anim->Play(kComboEnd);
    // Reset even when there is no visible animator, or the next chain would have to beat this
    // one's combo before its climax played.
    previousCombo = -1;
}

void PlayerScorePanel::ShowNewBestScore() {
    for (const auto& ref : {newBestScore, particleNewBestScore})
        if (engine::SceneObject* o = ref.Get()) o->SetActive(true);
    // The banner sits where the best-score line is, which names the running score by now anyway.
    if (GameplayScreen* screen = gameplayScreen.Get()) screen->GiveWayToNewBest(true);
    // An earlier timer would otherwise cut the new showing short: shown again at 0.6, the banner
    // would go at 1 instead of 1.6.
    newBestHide.Kill();
    newBestHide = engine::tween::DelayedCall(
        *this, kNewBestTime,
        [this] {
            for (const auto& ref : {newBestScore, particleNewBestScore})
                if (engine::SceneObject* o = ref.Get()) o->SetActive(false);
            if (GameplayScreen* screen = gameplayScreen.Get()) screen->GiveWayToNewBest(false);
        },
        true);
}

void PlayerScorePanel::ShowCongratulations(const std::string& value) {
    engine::Text* text = congratulations.Get();
    if (!text) return;
    text->text = "Congratulations!\n You have reached " + value + "!";
    text->Object().SetActive(true);
    // A second milestone keeps the message up for its own full time.
    congratulationsHide.Kill();
    // The callback keeps a Ref and looks the text up again when it runs, so a text that is gone by
    // then is skipped.
    const engine::Ref<engine::Text> shown = text;
    congratulationsHide = engine::tween::DelayedCall(
        *this, GameContext::Of(*this).GameplayConfig().timeToCongratulations,
        [shown] {
            if (engine::Text* t = shown.Get()) t->Object().SetActive(false);
        },
        true);
}

}  // namespace game
