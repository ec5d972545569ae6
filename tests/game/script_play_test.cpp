// Scripted play inside the test process: the game scene on the headless host, a saved level restored
// from the player record, script lines run through the script player, and what the host's pointer
// reported each frame read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/drawing/screen.h"
#include "engine/events/event_bus.h"
#include "engine/hosts/headless_host.h"
#include "game/flow/game_scene.h"
#include "game/persistence/player_progress_helper.h"
#include "game/tools/game_driver.h"
#include "game/tools/game_probe.h"
#include "game/tools/host_devices.h"
#include "game/tools/play_script.h"
#include "game/tools/script_player.h"
#include "game/ui/gameplay_screen.h"
#include "game/ui/gui_screen.h"
#include "spine_fixture.h"

namespace {

using game::BoardValues;
using nlohmann::json;

// What the pointer was at each frame's every-frame calls.
struct PointerFrame {
    std::int64_t frame = 0;
    engine::PointerState pointer;
};

struct PointerRecorder : engine::Behaviour<PointerRecorder> {
    std::vector<PointerFrame>* frames = nullptr;
    void Update() override {
        if (frames) frames->push_back({Object().GetScene()->clock.frameCount, engine::Input::pointer});
    }
};

class ScriptPlay : public spine_test::SpineTest {
protected:
    void SetUp() override {
        SpineTest::SetUp();
        ASSERT_EQ(game::Startup(), 0);
        engine::Random::Seed(77);
        engine::Log::SetEcho(false);
    }
    void TearDown() override {
        driver.reset();
        host.reset();
        scene.Clear();
        engine::Log::SetEcho(true);
        SpineTest::TearDown();
    }

    // A player past the tutorial, on a saved 3x3 level 4 with score 10 and best 50; runs until the
    // level takes input.
    void StartOn(const BoardValues& board, int extraMoves = 2) {
        game::PlayerProgress record;
        record.tutorialDone = true;
        record.Level = 4;
        record.BestScore = 50;
        record.PlayerLevel = playerLevel;
        record.levelSaved = true;
        game::LevelProgress level;
        level.LevelSize = 3;
        for (const auto& column : board) level.Nodes.insert(level.Nodes.end(), column.begin(), column.end());
        level.ExtraMoves = extraMoves;
        level.CurrentScore = 10;
        for (std::int64_t value = 2; value <= 32; value *= 2) {
            game::NodeData data;
            data.NodeType = value;
            data.NodeText = std::to_string(value);
            level.NodesData.push_back(data);
        }
        level.PossibleNodes = {2, 4, 8, 16};
        record.levelProgress = level;
        ASSERT_TRUE(game::PlayerProgressHelper::SavePlayerProgress(record));

        host = std::make_unique<engine::HeadlessHost>(scene);
        host->SetQuitOnSignals(false);
        game::InstallGameScene(scene, 0, game::DevicesOf(*host));
        driver = std::make_unique<game::GameDriver>(*host);
        ASSERT_TRUE(driver->Settle());
        ASSERT_EQ(driver->Probe().Values(), board);
        scene.CreateObject("PointerRecorder").AddComponent<PointerRecorder>().frames = &pointer;
    }

    // Parses and plays the lines; answers the dump lines they printed.
    std::vector<json> Play(const std::string& text) {
        const game::PlayScript script = game::PlayScript::Parse(text);
        EXPECT_EQ(script.error, "");
        std::ostringstream out;
        game::ScriptPlayer player(*driver, out);
        const game::ScriptPlayer::Outcome outcome = player.Play(script);
        EXPECT_EQ(outcome.error, "");
        std::vector<json> dumps;
        std::istringstream lines(out.str());
        for (std::string line; std::getline(lines, line);) dumps.push_back(json::parse(line));
        return dumps;
    }

    engine::Vec2 Screen(double x, double y) const { return *driver->Probe().CellToScreen(x, y); }

    engine::Scene scene;
    std::unique_ptr<engine::HeadlessHost> host;
    std::unique_ptr<game::GameDriver> driver;
    std::vector<PointerFrame> pointer;
    int playerLevel = 0;  // of the record StartOn writes
};

const BoardValues kNoGroups = {{2, 4, 8}, {8, 16, 2}, {4, 2, 16}};

TEST_F(ScriptPlay, AFlickPressesMovesOneEqualStepAFrameAndReleasesInTheNextFrame) {
    // Moves to spare, so none of the flicks can end the level.
    StartOn(kNoGroups, 5);
    const int stepCounts[] = {1, 3, 4};
    for (const int steps : stepCounts) {
        SCOPED_TRACE(steps);
        ASSERT_TRUE(driver->Settle());
        // Along row 1 from the right edge to the left one and along column 1 upwards, by turns.
        const bool alongRow = steps % 2 == 1;
        const double x1 = alongRow ? 2 : 1, y1 = alongRow ? 1 : 0, x2 = alongRow ? 0 : 1,
                     y2 = alongRow ? 1 : 2;
        pointer.clear();
        Play("flick " + std::to_string(x1) + " " + std::to_string(y1) + " " + std::to_string(x2) + " " +
             std::to_string(y2) + " " + std::to_string(steps) + "\n");
        // The script's first command waits for input (at least one frame); the flick starts after it.
        size_t first = 0;
        while (first < pointer.size() && !pointer[first].pointer.held) ++first;
        ASSERT_LT(first, pointer.size());
        ASSERT_EQ(pointer.size() - first, static_cast<size_t>(steps + 2))
            << "the press, one frame a move, the release";
        pointer.erase(pointer.begin(), pointer.begin() + static_cast<std::ptrdiff_t>(first));

        const PointerFrame& press = pointer.front();
        EXPECT_TRUE(press.pointer.pressedThisFrame);
        EXPECT_TRUE(press.pointer.held);
        EXPECT_EQ(press.pointer.position, Screen(x1, y1));
        for (int i = 1; i <= steps; ++i) {
            SCOPED_TRACE(i);
            const engine::PointerState& moved = pointer[static_cast<size_t>(i)].pointer;
            EXPECT_FALSE(moved.pressedThisFrame);
            EXPECT_TRUE(moved.held);
            EXPECT_FALSE(moved.releasedThisFrame);
            const double share = static_cast<double>(i) / steps;
            EXPECT_EQ(moved.position, Screen(x1 + (x2 - x1) * share, y1 + (y2 - y1) * share));
        }
        const PointerFrame& release = pointer.back();
        EXPECT_TRUE(release.pointer.releasedThisFrame);
        EXPECT_FALSE(release.pointer.held);
        EXPECT_EQ(release.pointer.position, Screen(x2, y2)) << "released where the last move left it";
    }
}

TEST_F(ScriptPlay, ASlowFlickOverOneCellIsAValidMove) {
    StartOn(kNoGroups);
    // Row 0 reads 2, 8, 4: the 2 changes places with the 8; nothing lines up, so it costs a move.
    const std::vector<json> dumps = Play("flick 0 0 1 0 10\nsettle\ndump\n");
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_EQ(dumps[0]["board"].get<BoardValues>(), (BoardValues{{8, 4, 8}, {2, 16, 2}, {4, 2, 16}}));
    EXPECT_EQ(dumps[0]["lives"], 1);
    EXPECT_EQ(dumps[0]["score"], 10);
}

TEST_F(ScriptPlay, TheDumpShowsTheHudTextsAsDrawnEvenWhereTheyDisagreeWithTheState) {
    playerLevel = 2;
    StartOn(kNoGroups);
    std::vector<json> dumps = Play("dump\n");
    ASSERT_EQ(dumps.size(), 1u);
    // The badge shows the player's level 1-based; the moves are the extra moves left.
    EXPECT_EQ(dumps[0]["hud"], (json{{"level", "3"}, {"score", "10"}, {"best", "50"}, {"moves", "2"}}));

    // A move that merges nothing: the moves text changes once its little flight is over.
    dumps = Play("drag 0 0 1 0\nsettle\nwait 1\ndump\n");
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_EQ(dumps[0]["lives"], 1);
    EXPECT_EQ(dumps[0]["hud"]["moves"], "1");

    // The texts are read from the screen, not from the state beside them; a hidden one reads null.
    game::GUIScreen* screen = driver->Probe().GameplayHud();
    ASSERT_NE(screen, nullptr);
    auto* hud = screen->Object().GetComponent<game::GameplayScreen>();
    ASSERT_NE(hud, nullptr);
    hud->CurrentScoreText->text = "999";
    hud->BestScoreText->Object().SetActive(false);
    const json dump = json(driver->Probe().Dump());
    EXPECT_EQ(dump["score"], 10);
    EXPECT_EQ(dump["hud"]["score"], "999");
    EXPECT_EQ(dump["hud"]["best"], nullptr);
    EXPECT_EQ(dump["hud"]["level"], "3");
}

// As the window does on losing focus, a pause lets go of the pointer: the game hears no more of that
// finger, though it is still down. Its moves and its lift take their frames but reach nothing, and
// once it is lifted the next press is a gesture of its own.
TEST_F(ScriptPlay, APauseLetsGoOfThePointerAndTheFingerStillDownReachesNothingUntilLifted) {
    StartOn(kNoGroups, 5);
    pointer.clear();
    Play("press 0 1\nmove 0.5 1\npause\nframes 3\nresume\nmove 2 1\nrelease\npress 2 2\nrelease\n");
    std::vector<engine::Vec2> presses, releases;
    for (const PointerFrame& f : pointer) {
        if (f.pointer.pressedThisFrame) presses.push_back(f.pointer.position);
        if (f.pointer.releasedThisFrame) releases.push_back(f.pointer.position);
    }
    EXPECT_EQ(presses, (std::vector<engine::Vec2>{Screen(0, 1), Screen(2, 2)}));
    EXPECT_EQ(releases, (std::vector<engine::Vec2>{Screen(2, 2)}))
        << "the let-go falls in a paused frame, and the lift after it reaches nobody";
    auto held = [](const PointerFrame& f) { return f.pointer.held; };
    const auto firstLetGo =
        std::find_if_not(std::find_if(pointer.begin(), pointer.end(), held), pointer.end(), held);
    const auto secondPress = std::find_if(firstLetGo, pointer.end(), held);
    ASSERT_NE(secondPress, pointer.end());
    EXPECT_EQ(secondPress - firstLetGo, 15 + 1) << "the moves at a tenth of a cell a frame, then the lift";
    for (auto f = firstLetGo; f != secondPress; ++f)
        EXPECT_EQ(f->pointer.position, Screen(0.5, 1))
            << "frame " << f->frame << ": no move reached the game";

    // Still down after a pause, the finger cannot press again before it is lifted.
    ASSERT_EQ(driver->Press(0, 0), "");
    driver->Pause(true);
    EXPECT_TRUE(driver->FingerDown());
    EXPECT_FALSE(driver->Pressed());
    driver->Pause(false);
    EXPECT_EQ(driver->Press(1, 1), "the pointer is already pressed");
    EXPECT_EQ(driver->Release(), "");
    EXPECT_FALSE(driver->FingerDown());
    EXPECT_EQ(driver->Release(), "the pointer is not pressed");
}

}  // namespace
