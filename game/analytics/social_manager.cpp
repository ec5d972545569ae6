/*
 * Claims the shared instance on waking and turns overlay visibility into the scene clock's time
 * scale.
 */
#include "game/analytics/social_manager.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "game/analytics/wrapper_registration.h"

namespace game {

void SocialManager::Awake() {
    RegisterWrapperInstance(*this);
}

void SocialManager::OnHideGame(bool isGameShown) {
    engine::Log::Line(std::string("SocialManager: game ") + (isGameShown ? "shown" : "hidden"));
    // Showing the game sets the scale to exactly 1, whatever it was before hiding; without a scene
    // the call only logs.
    if (engine::Scene* scene = GetScene()) scene->clock.timeScale = isGameShown ? 1.f : 0.f;
}

void SocialManager::TutorialDoneEvent() {
    engine::Log::Line("SocialManager: tutorial done");
}

void SocialManager::TutorialDoneEvent(int lvl) {
    engine::Log::Line("SocialManager: tutorial done at level " + std::to_string(lvl));
}

}  // namespace game
