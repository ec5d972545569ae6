// Stand-by wrapper for a social SDK: it registers itself as the one instance; its callbacks log and
// pause or resume game time, but no SDK is wired to call them.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace game {

class SocialManager : public engine::Behaviour<SocialManager> {
public:
    static inline engine::Ref<SocialManager> instance;

    void Awake() override;

    // Game time stops while the SDK's overlay hides the game.
    void OnHideGame(bool isGameShown);
    void TutorialDoneEvent();
    void TutorialDoneEvent(int lvl);
};

}  // namespace game
