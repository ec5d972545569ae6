// Whole-game scenarios on the headless host: the game scene as the executable builds it, a player
// record written before start-up, a board laid out value by value, gestures made cell by cell by the
// game driver (screen point -> the host's pointer -> camera ray -> drag controller), frames, and the
// board, the broadcasts and the log read back.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/drawing/draw_list.h"
#include "engine/drawing/screen.h"
#include "engine/events/event_bus.h"
#include "engine/events/event_json.h"
#include "engine/hosts/frame_drawing.h"
#include "engine/hosts/headless_host.h"
#include "engine/storage/file_io.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_input.h"
#include "engine/world/camera.h"
#include "game/board/board.h"
#include "game/board/board_slot.h"
#include "game/board/merge_moves.h"
#include "game/board/node.h"
#include "game/config/gameplay_configuration.h"
#include "game/flow/game_manager.h"
#include "game/flow/game_scene.h"
#include "game/flow/level_manager.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/input/input_manager.h"
#include "game/persistence/player_progress_helper.h"
#include "game/persistence/save_encoding.h"
#include "game/tools/game_driver.h"
#include "game/tools/host_devices.h"
#include "game/ui/gui_manager.h"
#include "game/ui/gui_screen.h"
#include "kept_pictures.h"
#include "spine_fixture.h"

#ifdef MERGELINE_HAVE_SDL
#include "engine/hosts/sdl/picture.h"
#endif

namespace scenario {

// Columns left to right, each bottom to top.
using Grid = std::vector<std::vector<std::int64_t>>;

// Boards with no two equal pieces: no drag merges, before or after any drag, so a board stays as
// dragged.
inline const Grid kQuiet3 = {{2, 4, 8}, {16, 32, 64}, {128, 256, 512}};
inline const Grid kQuiet4 = {
    {2, 4, 8, 16}, {32, 64, 128, 256}, {512, 1024, 2048, 4096}, {8192, 16384, 32768, 65536}};

struct Event {
    std::string name;
    std::vector<nlohmann::json> args;
};

// A drag from one cell to another of its row or its column.
struct Move {
    int x1, y1, x2, y2;
};

// The values after a drag (the board's own rule of which pieces move where).
inline Grid AfterMove(const Grid& values, const Move& m) {
    const bool alongRow = m.x1 != m.x2;
    return game::AfterDrag(values, m.x1, m.y1, alongRow, alongRow ? m.x2 - m.x1 : m.y2 - m.y1);
}

// Every drag on the board, cell by cell: to each other cell of its row, then of its column.
inline std::vector<Move> AllMoves(const Grid& values) {
    std::vector<Move> all;
    const int w = static_cast<int>(values.size()), h = static_cast<int>(values[0].size());
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) {
            for (int x2 = 0; x2 < w; ++x2)
                if (x2 != x) all.push_back({x, y, x2, y});
            for (int y2 = 0; y2 < h; ++y2)
                if (y2 != y) all.push_back({x, y, x, y2});
        }
    return all;
}

// How far apart two colours look in a picture: the differences of the three channels added up.
inline float ColourDistance(engine::Color a, engine::Color b) {
    return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
}

class Scenario : public spine_test::SpineTest {
protected:
    static constexpr double kStep = engine::HeadlessHost::kStep;
    // A drag's pointer covers this much of a cell a frame.
    static constexpr double kStepCells = 0.2;

    void SetUp() override {
        SpineTest::SetUp();
        ASSERT_EQ(game::Startup(), 0);
        engine::Random::Seed(1234);
        engine::Log::SetEcho(false);
        engine::Log::BeginCapture();
    }
    void TearDown() override {
        engine::Bus().SetObserver({});
        driver.reset();
        host.reset();
        scene.Clear();
        engine::Log::EndCapture();
        engine::Log::SetEcho(true);
        SpineTest::TearDown();
    }

    // --- before start-up ---------------------------------------------------------------------------------

    // A player who finished the tutorial: every level gets a fresh board.
    void PastTutorial(int level = 4) {
        record.tutorialDone = true;
        record.Level = level;
        record.BestScore = 1;
        writeRecord = true;
    }
    game::GameplayConfiguration& Config() { return game::GameplayConfiguration::instance(); }

    // Writes the record (when one was set up) and builds the game scene; no frame has run yet.
    void Launch() {
        if (writeRecord) {
            ASSERT_TRUE(game::PlayerProgressHelper::SavePlayerProgress(record));
        }
        host = std::make_unique<engine::HeadlessHost>(scene);
        host->SetQuitOnSignals(false);
        driver = std::make_unique<game::GameDriver>(*host);
        engine::SetJsonObserver([this](std::string_view name, const std::vector<nlohmann::json>& args) {
            events.push_back({std::string(name), args});
        });
        game::InstallGameScene(scene, 0, game::DevicesOf(*host));
    }
    // Launches and runs until input opens.
    void Start() {
        Launch();
        ASSERT_TRUE(Settle()) << "input never opened after start-up";
    }
    // A player past the tutorial, with the 4x4 board unlocked, plays on a fresh board of this size.
    void StartOnSize(int size) {
        PastTutorial();
        record.level4x4Unlocked = true;
        Start();
        if (size == 4) {
            Levels().SetBoardSize(4, 4);
            Game().StartLevel();
            ASSERT_TRUE(Settle());
        }
    }
    // A player past the tutorial starts on a board of these values and waits until it has settled.
    void StartOn(const Grid& grid) {
        PastTutorial();
        Start();
        LayOut(grid);
        ASSERT_TRUE(Settle());
    }

    // --- closing and coming back
    // ----------------------------------------------------------------------------

    // The window closes: the game saves, and everything goes.
    void Quit() {
        scene.ApplicationQuit();
        engine::Bus().SetObserver({});
        host.reset();
        scene.Clear();
        events.clear();
    }
    // The next launch reads the file the last one wrote.
    void Relaunch() {
        writeRecord = false;
        Start();
    }
    // The record in the save file, as the next launch reads it (a default record when there is none).
    game::PlayerProgress SavedRecord() {
        return game::PlayerProgressHelper::FromJsonText(
                   game::SaveEncoding::Decode(engine::ReadFile(SaveFile()).value_or("")))
            .value_or(game::PlayerProgress{});
    }

    // --- the game's parts --------------------------------------------------------------------------------

    game::GameManager& Game() { return *game::GameManager::instance(); }
    game::GameplayManager& Gameplay() { return *game::GameplayManager::instance(); }
    game::InputManager& Input() { return *game::InputManager::instance(); }
    game::LevelManager& Levels() { return *game::LevelManager::instance(); }
    game::Board& CurrentBoard() { return *Gameplay().currentBoard.Get(); }
    game::BoardSlot* Slot(int x, int y) { return CurrentBoard().SlotAt(x, y); }
    game::Node* Piece(int x, int y) {
        game::BoardSlot* slot = Slot(x, y);
        return slot ? slot->CurrentNode.Get() : nullptr;
    }

    Grid Values() {
        Grid grid;
        game::Board& board = CurrentBoard();
        for (int x = 0; x < board.ColumnCount(); ++x) {
            auto& column = grid.emplace_back();
            for (int y = 0; y < board.RowCount(x); ++y)
                column.push_back(Piece(x, y) ? Piece(x, y)->Value() : 0);
        }
        return grid;
    }

    // The pieces on their way into a merge's receiver, as a move's check left them.
    int PiecesFlyingIntoMerge() {
        int n = 0;
        for (int x = 0; x < CurrentBoard().ColumnCount(); ++x)
            for (int y = 0; y < CurrentBoard().RowCount(x); ++y)
                n += Piece(x, y) && Piece(x, y)->flyingIntoMerge;
        return n;
    }

    // Gives the pieces on the board these values (the table grows to reach them, as merges would grow
    // it). Nothing is checked: groups laid out here wait for the next check.
    void LayOut(const Grid& grid) {
        game::Board& board = CurrentBoard();
        ASSERT_EQ(static_cast<int>(grid.size()), board.ColumnCount());
        for (int x = 0; x < board.ColumnCount(); ++x) {
            ASSERT_EQ(static_cast<int>(grid[x].size()), board.RowCount(x));
            for (int y = 0; y < board.RowCount(x); ++y) {
                GrowTableTo(grid[x][y]);
                game::Node* node = Piece(x, y);
                ASSERT_NE(node, nullptr);
                node->nodeData = Game().nodeDataTable.GetNodeData(grid[x][y]);
                node->UpdateVisuals();
            }
        }
    }
    void GrowTableTo(std::int64_t value) {
        auto& table = Game().nodeDataTable.NodesData;
        while (!table.empty() && table.back()->NodeType < value) {
            auto next = Game().nodeDataTable.AddNodeData();
            table.push_back(next);
            Gameplay().ascendingNodeTypes.push_back(next->NodeType);
        }
    }

    // --- time and gestures ---------------------------------------------------------------------------------

    void Frames(int n) { host->RunFrames(n); }
    void Seconds(double seconds) { Frames(static_cast<int>(std::ceil(seconds / kStep - 1e-9))); }

    // The drag controller would take a new press on the next frame.
    bool InputOpen() {
        game::InputManager& input = Input();
        return input.InputEnabled && !input.InputLocked() && !input.lockGameplay;
    }
    // Frames until the condition holds, at most `seconds` of game time.
    bool RunUntil(const std::function<bool()>& done, double seconds = 20) {
        for (int i = 0; i < static_cast<int>(seconds / kStep); ++i) {
            if (done()) return true;
            Frames(1);
        }
        return done();
    }
    // Until the board has settled and the drag controller takes presses again.
    bool Settle(double seconds = 20) {
        Frames(1);
        return RunUntil([this] { return InputOpen() && !CurrentBoard().IsNotSettled(); }, seconds);
    }

    // Gestures, cell by cell (cell centres at whole numbers), through the game driver: the same finger
    // the script player and the built-in players use. A gesture the driver refuses fails the test.
    // The screen point over a place of the board, where a piece there is drawn.
    engine::Vec2 Point(double x, double y) {
        const std::optional<engine::Vec2> point = driver->Probe().CellToScreen(x, y);
        EXPECT_TRUE(point) << "no board on screen to aim at";
        return point.value_or(engine::Vec2{});
    }
    void Press(double x, double y) { Done(driver->Press(x, y)); }
    // One pointer move and one frame.
    void Step(double x, double y) { Done(driver->StepTo(x, y)); }
    // In a straight line, at most `stepCells` a frame.
    void MoveTo(double x, double y, double stepCells = kStepCells) { Done(driver->MoveTo(x, y, stepCells)); }
    void Release() { Done(driver->Release()); }
    // Press, move there, hold a frame, release.
    void Drag(double x1, double y1, double x2, double y2) { Done(driver->Drag(x1, y1, x2, y2, kStepCells)); }
    // The application goes to the background and back, as the window does when it loses focus.
    void Pause(bool paused) { driver->Pause(paused); }

    // The dark theme, switched as the settings do; answers whether the board settled in it.
    bool SwitchToDarkTheme() {
        Game().themes.currentTheme = 1;
        Game().themes.SwitchTheme();
        Frames(2);
        return Settle();
    }
    // Three extra moves and a fourth move that merges nothing on a 3x3 board: the level is lost.
    // Answers whether the lose screen opened.
    bool LoseByMovesThatMergeNothing() {
        for (int move = 0; move < 4 && !Open(Game().themes.GetLoseScreen()); ++move) {
            LayOut({{2, 4, 8}, {4, 8, 2}, {8, 2, 4}});
            if (!Settle()) return false;
            Drag(0, 0, 0, 1);
            Settle();
            Seconds(0.5);
        }
        return RunUntil([&] { return Open(Game().themes.GetLoseScreen()) != nullptr; }, 10);
    }

    // --- screens
    // --------------------------------------------------------------------------------------------

    game::GUIScreen* Hud() { return Game().currentGameplayScreen.Get(); }
    game::GUIScreen* Open(game::GUIScreenType type) {
        for (const auto& s : game::GUIManager::instance()->AllOpenedUIScreens)
            if (s.Get() && s->screenType == type && !s->IsClosing()) return s.Get();
        return nullptr;
    }
    static engine::SceneObject* Part(game::GUIScreen* screen, const std::string& name) {
        return screen ? screen->Object().FindInDescendants(name) : nullptr;
    }
    bool Shown(game::GUIScreen* screen, const std::string& name) {
        engine::SceneObject* o = Part(screen, name);
        return o && o->ActiveInHierarchy();
    }
    std::string TextOf(game::GUIScreen* screen, const std::string& name) {
        engine::SceneObject* o = Part(screen, name);
        auto* text = o ? o->GetComponent<engine::Text>() : nullptr;
        return text ? text->text : "(none)";
    }
    // Taps the button as a finger would, waiting out a fade-in or the short lock after a tap.
    bool Tap(game::GUIScreen* screen, const std::string& name) {
        engine::SceneObject* o = Part(screen, name);
        auto* button = o ? o->GetComponent<engine::Button>() : nullptr;
        return button && RunUntil([&] { return engine::UIInput::Click(*button); }, 2);
    }

    // --- pictures -----------------------------------------------------------------------------------------

    // The folder MERGELINE_PICTURES names, where the picture tests keep what they draw; empty when unset.
    static std::filesystem::path KeptPictures() { return picture_test::KeptPictures(); }
#ifdef MERGELINE_HAVE_SDL
    // Writes a picture of the last frame as NAME.png into the kept pictures' folder, or into this test's
    // data folder when none is named.
    void Screenshot(const std::string& name) {
        const std::filesystem::path folder = KeptPictures().empty() ? data.Path() : KeptPictures();
        host->SetPictureWriter(&engine::Picture::WritePng);
        EXPECT_TRUE(host->Screenshot((folder / (name + ".png")).string())) << name;
    }
    // The scene drawn now, as a picture to read pixels from; kept as KEEPAS.png in the kept pictures'
    // folder when both are named.
    engine::PicturePixels Render(const std::string& keepAs) {
        engine::DrawList list;
        engine::BuildFrameDrawList(scene, list);
        const engine::Color clear = engine::FrameClearColor(scene);
        if (!keepAs.empty() && !KeptPictures().empty())
            engine::Picture::WritePng(list, engine::Screen::width, engine::Screen::height, clear,
                                      (KeptPictures() / (keepAs + ".png")).string());
        return engine::Picture::Render(list, engine::Screen::width, engine::Screen::height, clear);
    }
#endif

    // --- what happened -------------------------------------------------------------------------------------

    int Count(const std::string& name) const {
        int n = 0;
        for (const auto& e : events) n += e.name == name;
        return n;
    }
    // The first argument of every broadcast of that name, in order.
    std::vector<nlohmann::json> Firsts(const std::string& name) const {
        std::vector<nlohmann::json> out;
        for (const auto& e : events)
            if (e.name == name) out.push_back(e.args.empty() ? nlohmann::json() : e.args[0]);
        return out;
    }
    std::vector<nlohmann::json> SecondArgs(const std::string& name) const {
        std::vector<nlohmann::json> out;
        for (const auto& e : events)
            if (e.name == name) out.push_back(e.args.size() < 2 ? nlohmann::json() : e.args[1]);
        return out;
    }
    int LogCount(const std::string& line) const {
        int n = 0;
        for (const auto& l : engine::Log::Captured()) n += l == line;
        return n;
    }

    engine::Scene scene;
    std::unique_ptr<engine::HeadlessHost> host;
    std::unique_ptr<game::GameDriver> driver;
    game::PlayerProgress record;
    bool writeRecord = false;
    std::vector<Event> events;

private:
    static void Done(const std::string& why) {
        EXPECT_EQ(why, "") << "the driver refused the gesture";
    }
};

}  // namespace scenario
