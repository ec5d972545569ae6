// Stand-by wrapper for an analytics SDK: it registers itself as the one instance and reports nothing.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace game {

class AnalyticsManager : public engine::Behaviour<AnalyticsManager> {
public:
    static inline engine::Ref<AnalyticsManager> instance;

    // The first one registers; a later one removes itself (the component, not its object).
    void Awake() override;
    void Start() override {}
    void OnApplicationPause(bool /*paused*/) override {}

    void GameStartEvent() {}
    void GameEndEvent() {}
    void LevelStartEvent(int /*level*/) {}
    void LevelCompleteEvent(int /*level*/, int /*stars*/) {}
    void LevelFailedEvent(int /*level*/) {}
    void StageStartEvent(int /*level*/, const std::string& /*stage*/, const std::string& /*tower*/) {}
    void StageCompleteEvent(int /*level*/, const std::string& /*stage*/, const std::string& /*tower*/,
                            bool /*perfect*/) {}
    void StageFailedEvent(int /*level*/, const std::string& /*stage*/, const std::string& /*tower*/) {}
};

}  // namespace game
