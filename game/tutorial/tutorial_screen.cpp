/*
 * Shows the tutorial's advice and hides its backing image while a level is over. The image follows
 * game state messages, while the text changes through a single sequence, textSeq.
 */
#include "game/tutorial/tutorial_screen.h"

#include "engine/ui/ui_tweens.h"
#include "game/core/message.h"
#include "game/ui/gui_screen.h"

namespace game {

void TutorialScreen::Awake() {
    Listen(Message::PostGameStateChange, &TutorialScreen::OnGameStateChanged);
    GUIScreen = Object().GetComponent<game::GUIScreen>();
}

void TutorialScreen::OnGameStateChanged(game::GameState now, game::GameState /*was*/) {
    engine::Image* back = TutorialBackImage.Get();
    if (!back) return;
    // States other than these three leave the image as it is.
    if (now == game::GameState::GameOverWin || now == game::GameState::GameOverLose)
        back->Object().SetActive(false);
    else if (now == game::GameState::Gameplay)
        back->Object().SetActive(true);
}

void TutorialScreen::SetText(const std::string& t) {
    // Ends a change still under way, so two sequences never work on the text at once.
    textSeq.Kill();
    engine::Text* text = TutorialText.Get();
    if (!text) return;
    const engine::Color was = text->color;
    textSeq = engine::tween::Sequence(*this)
                  .Append(engine::tween::TextColor(*text, engine::Color::Clear(), 0.2f))
                  .AppendCallback([text, t] { text->text = t; })
                  .Append(engine::tween::TextColor(*text, was, 0.2f));
}

}  // namespace game
