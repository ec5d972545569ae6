/*
 * Draws the score line, the combo panels and the restart question from state kept elsewhere: the
 * running score comes from the level and the best from the player's record, both read again
 * through GameContext at each refresh. Awake subscribes to the board, merge and game-state
 * messages and binds the buttons, so later work starts from a message, a click or a direct call.
 * The combo panel's flag and its pending hide go together: ComboPanel sets both, and the hide's
 * callback clears the flag.
 */
#include "game/ui/gameplay_screen.h"

#include <string>

#include "engine/core/scene.h"
#include "engine/events/event_bus.h"
#include "game/board/level_state.h"
#include "game/core/game_context.h"
#include "game/core/level_flow.h"
#include "game/core/message.h"
#include "game/gameplay/level_rules.h"
#include "game/persistence/player_progress.h"
#include "game/ui/gui_screen.h"

namespace game {

void GameplayScreen::RemapRefs(const engine::RefRemap& remap) {
    remap(RestartButton);
    remap(RestartConfirmPanelGO);
    remap(RestartYes);
    remap(RestartNo);
    remap(Combo2PanelGO);
    remap(Combo3PanelGO);
    remap(CurrentScoreText);
    remap(BestScoreText);
    remap(BestLabelGO);
    remap(screen);
}

void GameplayScreen::Awake() {
    Listen(Message::OnBoardCreated, &GameplayScreen::OnBoardCreated);
    Listen(Message::OnMergeFeedbackFinal, &GameplayScreen::ComboPanel);
    Listen(Message::PostGameStateChange, &GameplayScreen::OnGameStateChanged);
    screen = Object().GetComponent<GUIScreen>();
    if (engine::Button* restart = RestartButton.Get())
        restart->onClick.AddListener([this] { OnRestartButton(); });
    if (engine::Button* yes = RestartYes.Get()) yes->onClick.AddListener([this] { RestartGame(); });
    if (engine::Button* no = RestartNo.Get()) no->onClick.AddListener([this] { HideRestartConfirm(); });
    UpdateScoreCounter();
    UpdateBestScore();
}

void GameplayScreen::OnBoardCreated(Board* /*board*/) {
    UpdateScoreCounter();
    UpdateBestScore();
}

void GameplayScreen::ShowScore() {
    UpdateScoreCounter();
    UpdateBestScore();
}

void GameplayScreen::UpdateScoreCounter() {
    if (engine::Text* text = CurrentScoreText.Get())
        text->text = std::to_string(GameContext::Of(*this).Level().CurrentScore);
}

void GameplayScreen::UpdateBestScore() {
    const PlayerProgress& record = GameContext::Of(*this).Record();
    engine::Text* text = BestScoreText.Get();
    const bool shown = !LevelRules::InTutorial(record) && !newBestShowing;
    if (text) text->Object().SetActive(shown);
    if (engine::SceneObject* label = BestLabelGO.Get()) label->SetActive(shown);
    // The label has been switched by now, so a screen without the number text still hides and
    // shows its label.
    if (!text) return;
    const int current = GameContext::Of(*this).Level().CurrentScore;
    const int best = record.BestScore;
    // With a record of 120 and a running score of 150 this shows 150; the record itself is not
    // changed here.
    text->text = std::to_string(best < current ? current : best);
}

namespace {

bool LevelEnded(game::GameState state) {
    return state == game::GameState::GameOverWin || state == game::GameState::GameOverLose;
}

}  // namespace

void GameplayScreen::OnGameStateChanged(game::GameState now, game::GameState /*was*/) {
    // Completing the pending hide hides the panel and clears the flag.
    if (LevelEnded(now) && comboPanelHide.IsActive()) comboPanelHide.Kill(true);
}

void GameplayScreen::GiveWayToNewBest(bool on) {
    // Stored before the refresh, because UpdateBestScore reads it.
    newBestShowing = on;
    UpdateBestScore();
}

void GameplayScreen::ComboPanel(int combo) {
    // A combo that comes while a panel is up is dropped, not queued, so comboPanelHide is not
    // overwritten while its hide is still to run.
    if (isComboPanelVisible || LevelEnded(GameContext::Of(*this).Flow().GameState())) return;
    engine::SceneObject* panel = nullptr;
    if (combo == 2 || combo == 3)
        panel = Combo2PanelGO.Get();
    else if (combo >= 4)
        panel = Combo3PanelGO.Get();
    else
        return;
    // Leaves before the flag is set: with no panel there would be no hide to clear it, and later
    // combos would be shut out.
    if (!panel) return;
    panel->SetActive(true);
    isComboPanelVisible = true;
    // The callback looks the panel up again when it runs, so a panel destroyed in the meantime is
    // skipped and the flag is cleared all the same.
    const engine::Ref<engine::SceneObject> shown = panel;
    comboPanelHide = engine::tween::DelayedCall(
        *this, ComboAnimTime,
        [this, shown] {
            if (engine::SceneObject* p = shown.Get()) p->SetActive(false);
            isComboPanelVisible = false;
        },
        true);
}

void GameplayScreen::OnRestartButton() {
    if (engine::SceneObject* panel = RestartConfirmPanelGO.Get())
        panel->SetActive(true);
    else
        RestartGame();
}

void GameplayScreen::HideRestartConfirm() {
    if (engine::SceneObject* panel = RestartConfirmPanelGO.Get()) panel->SetActive(false);
}

void GameplayScreen::RestartGame() {
    HideRestartConfirm();
    GameContext::Of(*this).Flow().GiveUpBoard(BoardGiveUp::Restart());
}

}  // namespace game
