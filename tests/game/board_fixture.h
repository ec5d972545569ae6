// Shared set-up of the board model's tests: the shipped configuration and content, the game's
// managers as the game scene creates them (the screens stand in as a recorder), and helpers that
// lay out a board value by value and read it back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/events/event_bus.h"
#include "engine/events/event_json.h"
#include "engine/tween/tween_manager.h"
#include "game/board/board.h"
#include "game/board/board_column.h"
#include "game/board/board_slot.h"
#include "game/board/node.h"
#include "game/config/assets_configuration.h"
#include "game/config/gameplay_configuration.h"
#include "game/content/board_content.h"
#include "game/flow/game_manager.h"
#include "game/flow/game_scene.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/input/input_lock.h"
#include "game/tools/event_trace.h"
#include "game/ui/gui_manager.h"
#include "spine_fixture.h"

namespace board_test {

// Columns left to right, each bottom to top; 0 = no piece.
using Grid = std::vector<std::vector<std::int64_t>>;

class RecordingScreens : public game::GUIManager {
public:
    std::vector<game::GUIScreenType> opened;
    game::GUIScreen* GetGUIScreen(game::GUIScreenType type, bool, bool) override {
        opened.push_back(type);
        return nullptr;
    }
    void RemoveGUIScreen(game::GUIScreenType) override {}
};

class BoardTest : public spine_test::SpineTest {
protected:
    static constexpr double kStep = 1.0 / 60.0;

    void SetUp() override {
        SpineTest::SetUp();
        ASSERT_EQ(game::Startup(), 0);
        spine_test::UseShippedConfiguration(scene);
        engine::Random::Seed(1234);
    }
    void TearDown() override {
        engine::Bus().SetObserver({});
        scene.Clear();
        SpineTest::TearDown();
    }

    // The managers, woken together; the start table is built by the game manager's creation step.
    void Build() {
        engine::SceneObject& root = scene.CreateObject("Game");
        root.SetActive(false);
        gameplay = &root.CreateChild("GameplayManager").AddComponent<game::GameplayManager>();
        root.CreateChild("InputLock").AddComponent<game::InputLock>();
        screens = &root.CreateChild("GUIManager").AddComponent<RecordingScreens>();
        background = &game::CreatePlayFieldBackground(scene, &root);
        gameplay->backgroundRenderer = background;
        gm = &root.CreateChild("GameManager").AddComponent<game::GameManager>();
        root.SetActive(true);
    }

    // A built board of this size with no pieces yet.
    game::Board& NewBoard(game::Vector2Int size) {
        engine::SceneObject* proto = game::AssetsConfiguration::instance().Board_Template.Get();
        game::Board* board = scene.Spawn(*proto).GetComponent<game::Board>();
        board->CreateBoard(size);
        return *board;
    }

    // Puts a piece of each non-zero value in its slot; every slot counts as filled once, as in play.
    void Lay(game::Board& board, const Grid& grid) {
        for (int x = 0; x < static_cast<int>(grid.size()); ++x)
            for (int y = 0; y < static_cast<int>(grid[x].size()); ++y) {
                game::BoardSlot* slot = board.SlotAt(x, y);
                if (grid[x][y] != 0) board.CreateNode(slot, grid[x][y]);
                slot->IsTaken = true;
            }
    }

    Grid Values(const game::Board& board) const {
        Grid grid(board.ColumnCount());
        for (int x = 0; x < board.ColumnCount(); ++x)
            for (int y = 0; y < board.RowCount(x); ++y) {
                game::Node* node = board.SlotAt(x, y)->CurrentNode.Get();
                grid[x].push_back(node ? node->Value() : 0);
            }
        return grid;
    }

    // Makes the table reach `value` (doubling from its highest), as merges would.
    void GrowTableTo(std::int64_t value) {
        while (gm->nodeDataTable.NodesData.back()->NodeType < value) {
            auto record = gm->nodeDataTable.AddNodeData();
            gm->nodeDataTable.NodesData.push_back(record);
            gameplay->ascendingNodeTypes.push_back(record->NodeType);
        }
    }

    std::vector<std::int64_t> TableValues() const {
        std::vector<std::int64_t> values;
        for (const auto& r : gm->nodeDataTable.NodesData) values.push_back(r->NodeType);
        return values;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Frame(kStep);
    }

    // Every broadcast by name, in order, with its first argument written out.
    void RecordBroadcasts() {
        engine::SetJsonObserver(
            game::TraceFormatters(), [this](std::string_view name, const std::vector<nlohmann::json>& args) {
                broadcasts.push_back(std::string(name) + (args.empty() ? "" : " " + args[0].dump()));
            });
    }

    engine::Scene scene;
    game::GameplayManager* gameplay = nullptr;
    RecordingScreens* screens = nullptr;
    engine::MeshRenderer* background = nullptr;
    game::GameManager* gm = nullptr;
    std::vector<std::string> broadcasts;
};

}  // namespace board_test
