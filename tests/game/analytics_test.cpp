/*
 * Checks the default publisher's log of calls, one JSON object to a line in the data folder, and
 * the two SDK wrapper components that register themselves as single instances. The publisher tests
 * compare the whole file, so order, number format and line ends all count. The wrapper test steps
 * its scene for one frame before it looks at who is registered.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/scene.h"
#include "engine/storage/file_io.h"
#include "game/analytics/analytics_manager.h"
#include "game/analytics/publisher_analytics.h"
#include "game/analytics/social_manager.h"
#include "spine_fixture.h"

using namespace game;

namespace {
using AnalyticsTest = spine_test::SpineTest;
}

TEST_F(AnalyticsTest, TheShippedSdkAppendsOneJsonLinePerCall) {
    SetPublisher(nullptr);
    Publisher().GameStarted("3");
    Publisher().GameFinished(false, 12);
    Publisher().GameFinished(true, 12.5f);
    EXPECT_EQ(engine::ReadFile(data / "analytics.jsonl").value_or(""),
              "{\"call\":\"game_started\",\"level\":\"3\"}\n"
              "{\"call\":\"game_finished\",\"complete\":false,\"score\":12}\n"
              "{\"call\":\"game_finished\",\"complete\":true,\"score\":12.5}\n");
}

TEST_F(AnalyticsTest, ALineCutShortByAFullDiskLeavesTheNextLinesWhole) {
    SetPublisher(nullptr);
    Publisher().GameStarted("3");
    // Only 28 bytes of the next append reach the file, which cuts the line inside the word level,
    // with no newline. The following call must then close that broken line first, or its own JSON
    // would be glued to the fragment.
    engine::testing::FailNextAppendAfter(28);
    engine::Log::BeginCapture();
    Publisher().GameStarted("4");
    const auto lines = engine::Log::EndCapture();
    Publisher().GameFinished(false, 12);
    Publisher().GameStarted("5");
    EXPECT_EQ(engine::ReadFile(data / "analytics.jsonl").value_or(""),
              "{\"call\":\"game_started\",\"level\":\"3\"}\n"
              "{\"call\":\"game_started\",\"leve\n"
              "{\"call\":\"game_finished\",\"complete\":false,\"score\":12}\n"
              "{\"call\":\"game_started\",\"level\":\"5\"}\n");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("analytics: cannot append"), std::string::npos) << lines[0];
}

TEST(SdkWrappers, TheFirstRegistersAndALaterOneRemovesOnlyItself) {
    engine::Scene scene;
    auto& a = scene.CreateObject("A");
    AnalyticsManager& first = a.AddComponent<AnalyticsManager>();
    auto& b = scene.CreateObject("B");
    b.AddComponent<AnalyticsManager>();
    SocialManager& social = b.AddComponent<SocialManager>();
    scene.Frame(1.0 / 60);
    EXPECT_EQ(AnalyticsManager::instance.Get(), &first);
    // The second AnalyticsManager goes, but the SocialManager on the same object must survive, so
    // the duplicate removes its component and not its object.
    EXPECT_EQ(b.GetComponent<AnalyticsManager>(), nullptr);
    EXPECT_EQ(scene.Find("B"), &b) << "the object stays";
    EXPECT_EQ(SocialManager::instance.Get(), &social);

    engine::Log::BeginCapture();
    // False stops the scene clock and true starts it again, with one log line for each call.
    social.OnHideGame(false);
    EXPECT_EQ(scene.clock.timeScale, 0.f);
    social.OnHideGame(true);
    EXPECT_EQ(scene.clock.timeScale, 1.f);
    EXPECT_EQ(engine::Log::EndCapture().size(), 2u);
}
