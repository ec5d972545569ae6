// Shared set-up of the game spine's tests: a fresh data directory per test (with preferences read
// from it, not kept from the last test), the shipped configuration, and a recorder in place of the
// publisher's analytics SDK.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/storage/data_directory.h"
#include "engine/storage/file_io.h"
#include "engine/storage/preferences.h"
#include "engine/storage/resources.h"
#include "engine/storage/temp_directory.h"
#include "game/analytics/publisher_analytics.h"
#include "game/config/configuration.h"
#include "game/core/game_context.h"
#include "game/core/motion.h"
#include "game/persistence/player_progress_helper.h"
#include "game/persistence/player_stats.h"

namespace spine_test {

struct AnalyticsCall {
    std::string call;  // "game_started" or "game_finished"
    std::string level;
    bool complete = false;
    float score = 0;
};

class RecordingAnalytics : public game::PublisherAnalytics {
public:
    explicit RecordingAnalytics(std::vector<AnalyticsCall>& calls) : calls_(calls) {}
    void GameStarted(const std::string& level) override {
        calls_.push_back({"game_started", level, false, 0});
    }
    void GameFinished(bool complete, float score) override {
        calls_.push_back({"game_finished", "", complete, score});
    }

private:
    std::vector<AnalyticsCall>& calls_;
};

// Hands a scene built by hand the shipped configuration, as the game scene's installer does.
inline void UseShippedConfiguration(engine::Scene& scene) {
    game::GameContext::Of(scene).configuration = game::LoadedConfiguration();
}

class SpineTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::DataDirectory::SetOverride(data.Path());
        engine::Preferences::Reset();
        game::StatsFile::Reset();
        game::Configuration::ForgetAll();
        game::SetPublisher(std::make_unique<RecordingAnalytics>(analytics));
    }
    void TearDown() override {
        // A save still queued lands in this test's folder, and its outcome stays with this test.
        game::PlayerProgressHelper::ResetState();
        game::SetPublisher(nullptr);
        game::Configuration::ForgetAll();
        engine::Resources::SetRoot({});
        engine::DataDirectory::SetOverride({});
        engine::Preferences::Reset();
        game::Motion::Reset();
        game::StatsFile::Reset();
    }

    std::filesystem::path SaveFile() const { return data / "vexpp"; }

    storage_test::TempDirectory data;
    std::vector<AnalyticsCall> analytics;
};

}  // namespace spine_test
