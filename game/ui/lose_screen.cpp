/*
 * Fills in the lost level's result once, at Awake, and leads on to the next level. The Next button
 * and the optional timer both end in StartNextLevel, which starts the level through the flow and
 * then removes this screen.
 */
#include "game/ui/lose_screen.h"

#include <string>

#include "engine/tween/tween.h"
#include "game/board/level_state.h"
#include "game/core/game_context.h"
#include "game/core/level_flow.h"
#include "game/gameplay/level_rules.h"
#include "game/persistence/player_progress.h"
#include "game/ui/gui_manager.h"
#include "game/ui/gui_screen.h"

namespace game {

void LoseScreen::RemapRefs(const engine::RefRemap& remap) {
    remap(GUIScreen);
    remap(scoreText);
    remap(NextLevelButton);
    remap(NewBestGO);
}

void LoseScreen::Awake() {
    const int score = GameContext::Of(*this).Level().CurrentScore;
    if (engine::Text* text = scoreText.Get()) text->text = std::to_string(score);
    // The level-done sequence may have raised the best score to this one already; a tutorial level's
    // score never counts.
    const PlayerProgress& record = GameContext::Of(*this).Record();
    // The score > 0 test matters on a fresh record: 0 >= 0 would otherwise announce a best score
    // for a level without points.
    if (engine::SceneObject* newBest = NewBestGO.Get())
        newBest->SetActive(!LevelRules::InTutorial(record) && score > 0 && score >= record.BestScore);
    // Replaces whatever was set in the field; StartNextLevel needs it to know which screen type to
    // remove.
    GUIScreen = Object().GetComponent<game::GUIScreen>();
    if (engine::Button* next = NextLevelButton.Get()) next->onClick.AddListener([this] { StartNextLevel(); });
    if (autoNextLevel)
        engine::tween::DelayedCall(
            *this, GuiVisibleTimer, [this] { StartNextLevel(); }, true);
}

void LoseScreen::StartNextLevel() {
    GameContext::Of(*this).Flow().StartLevel();
    if (game::GUIScreen* screen = GUIScreen.Get())
        GUIManager::instance()->RemoveGUIScreen(screen->screenType);
}

}  // namespace game
