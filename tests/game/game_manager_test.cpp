/*
 * Drives GameManager through start-up, level end, pause, quit, resume and reload, and checks what
 * it does frame by frame. Screen requests, analytics calls and game state changes are written as
 * strings into one timeline, each stamped with the frame number, so a single vector comparison
 * covers both order and timing. Build() creates the managers together, Frames() advances the
 * scene, and SavedRecord() reads back what reached the save file. Whatever a test wants found at
 * start-up, such as a saved record or a changed theme, has to be in place before Build().
 */
#include "game/flow/game_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/events/event_bus.h"
#include "engine/events/event_json.h"
#include "engine/storage/file_io.h"
#include "engine/world/trail_effect.h"
#include "game/board/board.h"
#include "game/board/board_column.h"
#include "game/board/board_slot.h"
#include "game/board/node.h"
#include "game/board/node_animator.h"
#include "game/config/assets_configuration.h"
#include "game/core/message.h"
#include "game/flow/game_scene.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/input/input_lock.h"
#include "game/persistence/player_progress_helper.h"
#include "game/persistence/save_encoding.h"
#include "game/tools/event_trace.h"
#include "game/ui/gui_manager.h"
#include "spine_fixture.h"

using namespace game;

namespace {

// Sixty of these steps make one second, which is how the tests below turn delays into frame
// counts.
constexpr double kStep = 1.0 / 60.0;

// Stands in for the screens: every request lands in the test's timeline.
class RecordingGUIManager : public GUIManager {
public:
    // Must point at the fixture's vector before the first screen request. Build() sets it while
    // the parent object is still inactive, because activation already asks for a screen.
    std::vector<std::string>* timeline = nullptr;
    // The suffix appears as soon as one of the two flags is false. No expected timeline contains
    // it, so a request with other flags fails the comparison.
    GUIScreen* GetGUIScreen(GUIScreenType type, bool autoSetup, bool autoOpen) override {
        timeline->push_back(Stamp() + "open " + ToString(type) +
                            (autoSetup && autoOpen ? "" : " (not auto)"));
        // The caller gets no screen, so these tests cover the request and its timing, not what a
        // screen does afterwards.
        return nullptr;
    }
    void RemoveGUIScreen(GUIScreenType type) override {
        timeline->push_back(Stamp() + "remove " + ToString(type));
    }
    // Same prefix as the fixture's Note(), so that entries from both sources read as one sequence.
    std::string Stamp() const { return "f" + std::to_string(GetScene()->clock.frameCount) + " "; }
};

class GameManagerTest : public spine_test::SpineTest {
protected:
    class TimelineAnalytics : public PublisherAnalytics {
    public:
        explicit TimelineAnalytics(GameManagerTest& test) : test_(test) {}
        void GameStarted(const std::string& level) override {
            // The state and the counter are read at the moment of the call, so the entry also
            // proves that both were updated before the event was reported.
            test_.Note("game_started " + level + " in " + test_.StateName() + ", levels started " +
                       std::to_string(GameManager::instance()->Progress.globalLevelDoneCount));
        }
        void GameFinished(bool complete, float score) override {
            test_.Note(std::string("game_finished ") + (complete ? "won" : "lost") + " " +
                       std::to_string(static_cast<int>(score)) + " in " + test_.StateName());
        }

    private:
        GameManagerTest& test_;
    };

    // The base class is set up first, then the engine starts and the configuration goes into the
    // scene. Build() is left to the tests, since some have to write a save first.
    void SetUp() override {
        SpineTest::SetUp();
        ASSERT_EQ(Startup(), 0);
        spine_test::UseShippedConfiguration(scene);
        SetPublisher(std::make_unique<TimelineAnalytics>(*this));
        engine::SetJsonObserver(
            TraceFormatters(), [this](std::string_view name, const std::vector<nlohmann::json>& args) {
                // The first argument is the new state and the second the previous one: "Pre
                // PreGameplay Menu" is the move from Menu to PreGameplay, before it takes effect.
                // Other events are ignored.
                if (name == Message::PreGameStateChange.name || name == Message::PostGameStateChange.name)
                    Note(std::string(name == Message::PreGameStateChange.name ? "Pre " : "Post ") +
                         args[0].get<std::string>() + " " + args[1].get<std::string>());
            });
    }
    void TearDown() override {
        // The observer captures this fixture, so it is taken off the bus before the fixture goes
        // away.
        engine::Bus().SetObserver({});
        SpineTest::TearDown();
    }

    // The game's managers, created together as the game scene creates them.
    void Build() {
        engine::SceneObject& root = scene.CreateObject("Game");
        // Components under an inactive parent do not wake. Activating the root at the end wakes
        // the managers once they all exist and the timeline is connected.
        root.SetActive(false);
        gameplay = &root.CreateChild("GameplayManager").AddComponent<GameplayManager>();
        root.CreateChild("InputLock").AddComponent<InputLock>();
        gui = &root.CreateChild("GUIManager").AddComponent<RecordingGUIManager>();
        gui->timeline = &timeline;
        gm = &root.CreateChild("GameManager").AddComponent<GameManager>();
        root.SetActive(true);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Frame(kStep);
    }
    void Note(const std::string& what) {
        timeline.push_back("f" + std::to_string(scene.clock.frameCount) + " " + what);
    }
    std::string StateName() const { return ToString(GameManager::instance()->GameState()); }
    // Text that yields no record gives a default PlayerProgress, so a check against default values
    // does not prove that a file was written. Tests that depend on the file check its existence
    // separately.
    PlayerProgress SavedRecord() const {
        return PlayerProgressHelper::FromJsonText(
                   SaveEncoding::Decode(engine::ReadFile(SaveFile()).value_or("")))
            .value_or(PlayerProgress{});
    }

    engine::Scene scene;
    std::vector<std::string> timeline;
    // These three point to components owned by the scene. Clearing or reloading the scene ends
    // them, and the next Build() sets them again.
    GameplayManager* gameplay = nullptr;
    RecordingGUIManager* gui = nullptr;
    GameManager* gm = nullptr;
};

using Timeline = std::vector<std::string>;

}  // namespace

TEST_F(GameManagerTest, StartUpThenTheLevelStartSequenceFrameByFrame) {
    Build();
    EXPECT_TRUE(std::filesystem::exists(SaveFile()))
        << "a first launch writes its fresh record before any level";
    EXPECT_EQ(SavedRecord().Level, 0);
    EXPECT_EQ(scene.clock.targetFrameRate, 60);
    EXPECT_EQ(gm->GameState(), GameState::SplashScreen);
    Frames(2);
    // The whole vector is compared, so an extra or repeated entry fails as well. Menu and
    // PreGameplay both pass within frame 1, and Gameplay follows in frame 2. This is why other
    // tests call Frames(2) to reach a level in play.
    EXPECT_EQ(timeline, (Timeline{
                            "f0 open GameplayWhite",
                            "f1 Pre Menu Menu",
                            "f1 Post Menu Menu",
                            "f1 remove GameoverWin",
                            "f1 remove GameoverLoseWhite",
                            "f1 Pre PreGameplay Menu",
                            "f1 Post PreGameplay Menu",
                            "f2 Pre Gameplay PreGameplay",
                            "f2 Post Gameplay PreGameplay",
                            "f2 game_started 0 in Gameplay, levels started 1",
                        }));
    EXPECT_EQ(gm->PreviousGameState(), GameState::PreGameplay);
}

TEST_F(GameManagerTest, FirstLaunchBuildsTheStartTable) {
    Build();
    ASSERT_EQ(gm->nodeDataTable.NodesData.size(), 5u);
    EXPECT_EQ(gameplay->ascendingNodeTypes, (std::vector<std::int64_t>{2, 4, 8, 16, 32}));
    // Twice the largest value in the table: 32 gives 64. The resume test shows the same rule with
    // 8 and 16.
    EXPECT_EQ(gameplay->currentHighestNode, 64);
    const auto& materials = AssetsConfiguration::instance().themes[0]->nodeMaterials;
    for (size_t i = 0; i < gm->nodeDataTable.NodesData.size(); ++i)
        EXPECT_EQ(gm->nodeDataTable.NodesData[i]->NodeMeshMaterial, materials[i]);
}

TEST_F(GameManagerTest, LevelDoneSequenceOpensItsScreenAfterTheRealTimeDelay) {
    struct Case {
        bool win;
        bool tutorialDone;
        const char* screen;
        int bestScoreAfter;
    };
    // The best score takes the 12 points only where the tutorial was done. The two cases without
    // it keep 0, whether won or lost.
    const Case cases[] = {
        {false, false, "GameoverLoseBlackTutorial", 0},
        {false, true, "GameoverLoseWhite", 12},
        {true, false, "GameoverWin", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        // The cases share one scene. Clearing it drops the old managers and the configuration too,
        // so the configuration is handed in again before Build().
        engine::Scene::Current().Clear();
        spine_test::UseShippedConfiguration(scene);
        // The level's end is saved: each case starts from a fresh player instead of the last case's.
        engine::RemoveFile(SaveFile());
        Build();
        Frames(2);
        gm->Progress.tutorialDone = c.tutorialDone;
        gm->Progress.levelSaved = true;
        gameplay->CurrentScore = 12;
        scene.clock.timeScale = 0;  // the delay runs in real time
        timeline.clear();
        // Later frames are counted from here. In the first case done is 2: the level finishes in
        // f2, the game-over state is posted in f3, and the screen opens in f63, sixty steps of
        // 1/60 s after that state.
        const auto done = scene.clock.frameCount;
        gm->OnLevelDone(c.win);
        const std::string end = c.win ? "GameOverWin" : "GameOverLose";
        const std::string f = "f" + std::to_string(done) + " ", g = "f" + std::to_string(done + 1) + " ";
        // OnLevelDone does this much within the call: the result is reported while the state is
        // still Gameplay, then PostGameplay follows. The game-over state and the clearing of
        // levelSaved wait for the next frame.
        EXPECT_EQ(timeline, (Timeline{f + "game_finished " + (c.win ? "won" : "lost") + " 12 in Gameplay",
                                      f + "Pre PostGameplay Gameplay", f + "Post PostGameplay Gameplay"}));
        EXPECT_EQ(gm->Progress.BestScore, c.bestScoreAfter);
        EXPECT_TRUE(gm->Progress.levelSaved);
        Frames(1);
        EXPECT_FALSE(gm->Progress.levelSaved);
        // In the first case a late reading of the flag would open GameoverLoseWhite instead of
        // GameoverLoseBlackTutorial.
        gm->Progress.tutorialDone = !c.tutorialDone;  // the screen was chosen when it was scheduled
        Frames(59);
        EXPECT_EQ(timeline.back(), g + "Post " + end + " PostGameplay") << "nothing opens before the delay";
        Frames(1);
        EXPECT_EQ(timeline.back(), "f" + std::to_string(done + 61) + " open " + c.screen);
        EXPECT_EQ(gm->GameState(), c.win ? GameState::GameOverWin : GameState::GameOverLose);
        // The next case uses the same scene, so time runs normally again before its start-up.
        scene.clock.timeScale = 1;
    }
}

TEST_F(GameManagerTest, StartingTheNextLevelCancelsAResultScreenNotYetOpen) {
    Build();
    Frames(2);
    gm->OnLevelDone(false);
    // Half of the one-second delay, so the screen is scheduled but not open. The 120 frames after
    // StartLevel() run well past the moment it would have appeared.
    Frames(30);
    timeline.clear();
    gm->StartLevel();
    Frames(120);
    for (const auto& entry : timeline) EXPECT_EQ(entry.find("open"), std::string::npos) << entry;
    EXPECT_EQ(gm->GameState(), GameState::Gameplay);
    // The counter goes up when a level starts, not when it is won: once at start-up and once for
    // the StartLevel() call here.
    EXPECT_EQ(gm->Progress.globalLevelDoneCount, 2);
}

TEST_F(GameManagerTest, ResumeRebuildsTheTableFromTheSnapshot) {
    // A theme long enough to show the reset of the material index above 12.
    auto theme = std::make_shared<ThemeSO>(*AssetsConfiguration::instance().themes[0]);
    // The changes go to a copy of the theme, which then takes slot 0. With 14 materials index 13
    // exists, so the step from 12 back to 0 comes from a limit in the game and not from the end of
    // the list.
    theme->nodeMaterials.clear();
    for (int i = 0; i < 14; ++i)
        theme->nodeMaterials.push_back(engine::MaterialLibrary::Register("ResumeTest_" + std::to_string(i),
                                                                         engine::Color(i / 14.f, 0, 0)));
    AssetsConfiguration::instance().themes[0] = theme;

    struct Case {
        int lastMaterial;  // -1: a material that is not in the theme
        int currentMaterial;
    };
    // The next material is the one after that of the highest node: 11 gives 12. Material 12 would
    // give 13 and starts again at 0, as does a material the theme does not contain.
    for (const Case c : {Case{0, 1}, Case{10, 11}, Case{11, 12}, Case{12, 0}, Case{13, 0}, Case{-1, 0}}) {
        SCOPED_TRACE(c.lastMaterial);
        engine::Scene::Current().Clear();
        spine_test::UseShippedConfiguration(scene);
        PlayerProgress saved;
        saved.BestScore = 300;
        saved.Level = 5;
        saved.tutorialDone = true;
        LevelProgress level;
        NodeData eight, two, four;
        eight.NodeType = 8;
        eight.NodeMeshMaterial = c.lastMaterial < 0
                                     ? engine::MaterialLibrary::Register("ResumeTest_Other", {})
                                     : theme->nodeMaterials[static_cast<size_t>(c.lastMaterial)];
        two.NodeType = 2;
        four.NodeType = 4;
        level.NodesData = {eight, two, four};  // out of order on purpose
        level.PossibleNodes = {2, 16, 4, 8, 32};
        saved.levelProgress = level;
        // The record has to be on disk before Build(), because the manager restores from it while
        // waking; the checks below run without a single frame.
        ASSERT_TRUE(PlayerProgressHelper::SavePlayerProgress(saved));

        Build();
        std::vector<std::int64_t> table;
        for (const auto& d : gm->nodeDataTable.NodesData) table.push_back(d->NodeType);
        EXPECT_EQ(table, (std::vector<std::int64_t>{2, 4, 8}));
        EXPECT_EQ(gameplay->ascendingNodeTypes, (std::vector<std::int64_t>{2, 4, 8}));
        // The saved list also held 16 and 32, which have no NodeData in the snapshot. What remains
        // matches the table, in ascending order.
        EXPECT_EQ(gm->Progress.levelProgress->PossibleNodes, (std::vector<std::int64_t>{2, 4, 8}));
        EXPECT_EQ(gameplay->currentHighestNode, 16);
        EXPECT_TRUE(gameplay->fillingDuringGameplay);
        EXPECT_EQ(gameplay->currentMaterial, c.currentMaterial);
        EXPECT_EQ(gm->themes.currentTheme, 0);
        EXPECT_EQ(gm->nodeDataTable.nextBigValue, 1000);
    }
}

TEST_F(GameManagerTest, PausingDuringTheTutorialRaisesTheBestScore) {
    Build();
    Frames(2);
    gm->Progress.tutorialDone = false;
    gm->Progress.BestScore = 10;
    gameplay->CurrentScore = 40;
    // Called directly, without a state change, to show that the level end leaves the 10 alone
    // during the tutorial. The pause below, in the same tutorial, does take the 40.
    gm->OnPostGameplay();
    EXPECT_EQ(gm->Progress.BestScore, 10) << "the level end keeps tutorial scores out";
    gm->SetGameState(GameState::Gameplay);
    scene.ApplicationPause(true);
    EXPECT_EQ(gm->Progress.BestScore, 40);
    const PlayerProgress saved = SavedRecord();
    EXPECT_EQ(saved.BestScore, 40);
    EXPECT_GT(saved.appQuitTime, 1e9) << "the pause stamps the quit time";

    // With the file gone, a write on resume would show as a new file, and the 40 read after
    // quitting can only come from the save made on quitting.
    std::filesystem::remove(SaveFile());
    scene.ApplicationPause(false);
    EXPECT_FALSE(std::filesystem::exists(SaveFile())) << "resuming writes nothing";
    scene.ApplicationQuit();
    EXPECT_EQ(SavedRecord().BestScore, 40) << "quitting saves";
}

TEST_F(GameManagerTest, APauseAfterALossKeepsNoSnapshotToRestore) {
    Build();
    auto& boardObject = scene.CreateObject("Board");
    Board& board = boardObject.AddComponent<Board>();
    Frames(2);
    // Hand-made board without columns, enough for a pause to take a snapshot. The value 2 for
    // extraMoves makes that snapshot recognisable.
    gameplay->currentBoard = &board;
    gameplay->extraMoves = 2;
    scene.ApplicationPause(true);
    ASSERT_TRUE(gm->Progress.levelSaved) << "a level in play is snapshotted";
    ASSERT_TRUE(gm->Progress.levelProgress);
    EXPECT_EQ(gm->Progress.levelProgress->ExtraMoves, 2);
    scene.ApplicationPause(false);

    gameplay->extraMoves = -1;
    gm->OnLevelDone(false);
    // levelSaved is still true right after OnLevelDone and falls in the next frame, so the pause
    // is tested after that frame. Both the record in memory and the one on disk must then be
    // without a level.
    Frames(1);
    scene.ApplicationPause(true);
    EXPECT_FALSE(gm->Progress.levelSaved);
    EXPECT_FALSE(gm->Progress.levelProgress)
        << "neither the lost board nor the older snapshot: start-up would rebuild that one's table";
    EXPECT_FALSE(SavedRecord().levelSaved);
    EXPECT_FALSE(SavedRecord().levelProgress);
}

TEST_F(GameManagerTest, ADuplicateGameManagerRemovesItsOwnObject) {
    Build();
    auto& second = scene.CreateObject("SecondGameManager");
    second.AddComponent<GameManager>();
    // The removal is carried out by the time a frame has run. The manager that was there first
    // stays the instance, and the later one takes its whole object with it, not just the
    // component.
    Frames(1);
    EXPECT_EQ(scene.Find("SecondGameManager"), nullptr);
    EXPECT_EQ(GameManager::instance(), gm);
}

TEST_F(GameManagerTest, TheGameSceneReloadsIntoFreshManagers) {
    InstallGameScene(scene);
    Frames(2);
    GameManager* first = GameManager::instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Object().name, "GameManager");
    first->Progress.BestScore = 77;  // not saved: the restart discards it
    // A Ref turns false when its object is destroyed. Comparing raw pointers would prove less,
    // since a new manager may be given the old address.
    engine::Ref<GameManager> old = first;
    scene.Reload();
    Frames(1);
    GameManager* second = GameManager::instance();
    EXPECT_FALSE(old);
    EXPECT_EQ(second->Object().name, "GameManager");
    EXPECT_EQ(second->Progress.BestScore, 0);
    EXPECT_EQ(scene.Find("GameManager_EMERGENCY_SINGLETON"), nullptr);
}

TEST_F(GameManagerTest, ASnapshotKeepsEverySlotInPlaceAndLeavesOutPiecesFlyingIntoAMerge) {
    Build();
    Frames(2);
    Board& board = scene.CreateObject("Board").AddComponent<Board>();
    // Adds a column of two empty slots to the board. The order of the calls fixes the column's
    // index in the snapshot.
    auto column = [&](int x) -> BoardColumn& {
        BoardColumn& c = scene.CreateObject("Column_" + std::to_string(x)).AddComponent<BoardColumn>();
        board.BoardColumns.push_back(&c);
        for (int y = 0; y < 2; ++y)
            c.BoardSlots.push_back(&c.Object().CreateChild("Slot").AddComponent<BoardSlot>());
        return c;
    };
    // Links only what is needed here: the slot to its node and the node to its data. The data
    // comes from the start table, so value has to be one of 2, 4, 8, 16 and 32.
    auto piece = [&](BoardColumn& c, int y, std::int64_t value) -> Node& {
        Node& node = scene.CreateObject("Piece").AddComponent<Node>();
        node.nodeData = gm->nodeDataTable.GetNodeData(value);
        c.BoardSlots[static_cast<size_t>(y)]->CurrentNode = &node;
        return node;
    };
    BoardColumn& c0 = column(0);
    BoardColumn& c1 = column(1);
    BoardColumn& c2 = column(2);
    piece(c0, 0, 2);
    Node& receiver = piece(c0, 1, 4);
    piece(c1, 0, 8);  // (1, 1) stays empty
    Node& absorbed = piece(c2, 0, 16);
    piece(c2, 1, 32);
    // piece() makes a bare Node, so the animator and its trail are attached by hand before the
    // merge animation starts.
    NodeAnimator& animator = absorbed.Object().AddComponent<NodeAnimator>();
    auto& trail = absorbed.Object().CreateChild("Trail");
    animator.NodeTrail = &trail.AddComponent<engine::TrailEffect>();
    trail.SetActive(false);
    absorbed.nodeAnimator = &animator;
    absorbed.AnimateAndRemoveNode(&receiver);
    Frames(1);

    gameplay->currentBoard = &board;
    gameplay->extraMoves = 1;
    gameplay->CurrentScore = 55;
    board.currentPossibleNodes = {2, 4, 8};
    board.numbersMonitored = {2};
    // The pause comes one frame into the merge, with the absorbed piece on its way to the
    // receiver.
    scene.ApplicationPause(true);

    ASSERT_TRUE(gm->Progress.levelSaved);
    const PlayerProgress saved = SavedRecord();
    ASSERT_TRUE(saved.levelProgress);
    const LevelProgress& snapshot = *saved.levelProgress;
    EXPECT_EQ(snapshot.LevelSize, 3) << "the board's column count";
    // Slots are listed column by column, at index x * 2 + y. The empty slot (1, 1) is the 0 at
    // index 3, and the flying 16 from (2, 0) is the 0 at index 4. The 32 therefore stays at index
    // 5, and the receiver is saved with its own 4.
    EXPECT_EQ(snapshot.Nodes, (std::vector<std::int64_t>{2, 4, 8, 0, 0, 32}));
    EXPECT_EQ(snapshot.ExtraMoves, 1);
    EXPECT_EQ(snapshot.CurrentScore, 55);
    EXPECT_EQ(snapshot.PossibleNodes, (std::vector<std::int64_t>{2, 4, 8}));
    EXPECT_EQ(snapshot.MonitoredNumbers, (std::vector<std::int64_t>{2}));
    ASSERT_EQ(snapshot.NodesData.size(), gm->nodeDataTable.NodesData.size());
    EXPECT_EQ(snapshot.NodesData.back().NodeType, 32);
    // Read from the saved file, so the material has to survive encoding and decoding and lead back
    // to the one in the live table.
    EXPECT_EQ(snapshot.NodesData.back().NodeMeshMaterial,
              gm->nodeDataTable.NodesData.back()->NodeMeshMaterial);
}
