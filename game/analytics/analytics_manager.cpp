/*
 * Passes the component to the shared wrapper registration when it awakes.
 */
#include "game/analytics/analytics_manager.h"

#include "game/analytics/wrapper_registration.h"

namespace game {

void AnalyticsManager::Awake() {
    RegisterWrapperInstance(*this);
}

}  // namespace game
