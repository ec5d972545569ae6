// The tutorial's text screen: a line of advice over the board, changed with a short fade. Once a level
// has ended the advice is done: it hides, so nothing of it shows under the result card, and comes
// back with the next level.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/tween/sequence.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/game_state.h"

namespace game {

class GUIScreen;

class TutorialScreen : public engine::Behaviour<TutorialScreen> {
public:
    engine::Ref<game::GUIScreen> GUIScreen;
    engine::Ref<engine::Image> TutorialBackImage;
    engine::Ref<engine::Text> TutorialText;
    engine::tween::Sequence textSeq;

    void RemapRefs(const engine::RefRemap& remap) override {
        remap(GUIScreen);
        remap(TutorialBackImage);
        remap(TutorialText);
    }
    void Awake() override;
    // "PostGameStateChange" (the new state, the old one)
    void OnGameStateChanged(game::GameState now, game::GameState was);

    // Fades the text out, changes it and fades it back to the colour it had when called.
    void SetText(const std::string& t);
};

}  // namespace game
