// The in-game HUD's root: score and best-score texts, the combo panels shown when a chain ends, and
// the restart button with its question. It shows the score the level's rules keep.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/core/game_state.h"

namespace game {

class Board;
class GUIScreen;

class GameplayScreen : public engine::Behaviour<GameplayScreen> {
public:
    engine::Ref<engine::Button> RestartButton;
    // A restart drops the board in play and its score, so the button asks first.
    engine::Ref<engine::SceneObject> RestartConfirmPanelGO;
    engine::Ref<engine::Button> RestartYes;
    engine::Ref<engine::Button> RestartNo;
    engine::Ref<engine::SceneObject> Combo2PanelGO;  // a final combo of 2 or 3
    engine::Ref<engine::SceneObject> Combo3PanelGO;  // a final combo of 4 or more
    float ComboAnimTime = 1;
    bool isComboPanelVisible = false;
    engine::Ref<engine::Text> CurrentScoreText;
    engine::Ref<engine::Text> BestScoreText;
    // The tutorial's score is never a best score: its label and number stay hidden there.
    engine::Ref<engine::SceneObject> BestLabelGO;
    engine::Ref<GUIScreen> screen;

    void RemapRefs(const engine::RefRemap& remap) override;

    // Binds the restart button, and shows the running score at once: a screen that replaces another
    // at a theme switch hears no "OnBoardCreated" to do it.
    void Awake() override;

    void OnBoardCreated(Board* board);
    // The score and the best score as they stand.
    void ShowScore();
    void UpdateScoreCounter();
    // The best score, or the current one once it is higher; hidden during the tutorial and while the
    // new-best banner takes its place.
    void UpdateBestScore();
    // The new-best banner shows over the best-score line (on) or has gone (off).
    void GiveWayToNewBest(bool on);
    // "OnMergeFeedbackFinal" (the chain's length): a panel for a chain of 2 or more. No panel once the
    // level has ended: the result card has the word then.
    void ComboPanel(int combo);
    // "PostGameStateChange" (the new state, the old one): a level's end puts a showing panel away.
    void OnGameStateChanged(game::GameState now, game::GameState was);
    // The restart button: the question, or the restart itself when the screen has no question.
    void OnRestartButton();
    void HideRestartConfirm();
    // The board is given up for a fresh one of the same size (with a fresh piece table); the
    // player's record is saved first and kept.
    void RestartGame();

private:
    engine::tween::Tween comboPanelHide;
    bool newBestShowing = false;
};

}  // namespace game
