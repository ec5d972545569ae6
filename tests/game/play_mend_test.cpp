// The faults that froze the board, crashed or counted twice when the move cycle was built as first
// described, each pinned where it would show: refills after fly-ins, one end per level, no gesture
// across a check, a line put back on its own cells, one whole-board check at a time, a restored level
// after a loss, and a 4x4 snapshot.
#include <gtest/gtest.h>

#include "game/board/node_input.h"
#include "game/core/message.h"
#include "game/input/input_data.h"
#include "game/input/line_visuals.h"
#include "scenario.h"

using namespace game;
using scenario::Grid;
using scenario::kQuiet3;
using scenario::Scenario;

namespace {

// Dragging (2, 0) to (1, 0) makes an L of three 4s.
const Grid kLOfFours = {{4, 2, 8}, {16, 4, 32}, {4, 64, 128}};

class MendTest : public Scenario {
protected:
    void StartPastTutorial() {
        PastTutorial();
        Start();
    }
    bool BoardFull() {
        for (const auto& column : Values())
            for (std::int64_t v : column)
                if (v == 0) return false;
        return true;
    }
    bool MarkerShown(const engine::Ref<LineVisuals>& marker) {
        return marker && marker->Visuals && marker->Visuals->ActiveSelf();
    }
};

// --- refills wait for the fly-ins --------------------------------------------------------------------------

TEST_F(MendTest, OneLongFrameEndingTheFlyInAndTheRoundWaitStillRefillsEveryCell) {
    StartPastTutorial();
    LayOut(kLOfFours);
    Drag(2, 0, 1, 0);
    ASSERT_EQ(PiecesFlyingIntoMerge(), 2) << "the drag made the L of three";
    // A stalled frame: the 0.35 s round wait and the 0.25 s fly-in both end in it.
    scene.Frame(0.5);
    ASSERT_TRUE(Settle()) << "a hole was left behind and input stayed locked";
    EXPECT_TRUE(BoardFull());
}

TEST_F(MendTest, APairMergedByAWholeBoardCheckHasItsCellRefilled) {
    Config().NeightboursToMerge = 2;
    StartPastTutorial();
    LayOut({{2, 2, 8}, {16, 4, 32}, {64, 128, 256}});
    engine::Bus().Broadcast(Message::OnBoardReady);
    ASSERT_TRUE(Settle()) << "nothing counted, so nothing asked for the refill";
    EXPECT_TRUE(BoardFull());
    EXPECT_EQ(Count("OnMergeFeedback"), 0);
}

// --- a level ends once -------------------------------------------------------------------------------------

TEST_F(MendTest, ALevelEndsOnceUntilTheNextLevelIsCreated) {
    StartPastTutorial();
    const int level = Game().Progress.Level;
    engine::Bus().Broadcast(Message::OnLevelWin);
    engine::Bus().Broadcast(Message::OnLevelWin);
    engine::Bus().Broadcast(Message::OnLevelLoose);
    Frames(3);
    EXPECT_EQ(Game().Progress.Level, level + 1);
    EXPECT_EQ(LogCount("OnLevelWin"), 1);
    EXPECT_EQ(LogCount("OnLevelLoose"), 0);
    int finished = 0;
    for (const auto& call : analytics) finished += call.call == "game_finished";
    EXPECT_EQ(finished, 1);

    Game().StartLevel();
    ASSERT_TRUE(Settle());
    engine::Bus().Broadcast(Message::OnLevelLoose);
    EXPECT_EQ(LogCount("OnLevelLoose"), 1) << "a new level can end again";
}

// --- no gesture across a check -----------------------------------------------------------------------------

TEST_F(MendTest, LevelCreationLeavesInputLockedUntilTheStartChecksAreOver) {
    StartPastTutorial();
    events.clear();
    Game().StartLevel();
    // The level is created inside the first step: its last word on input is a lock.
    std::vector<bool> locks;
    for (const auto& e : events)
        if (e.name == "OnLockInput") locks.push_back(e.args[0].get<bool>());
    ASSERT_FALSE(locks.empty());
    EXPECT_TRUE(locks.back());
    EXPECT_TRUE(Input().InputLocked());
    EXPECT_TRUE(CurrentBoard().IsNotSettled()) << "a whole-board check is waiting";
    EXPECT_TRUE(Gameplay().IsCheckRunning());
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(Gameplay().IsCheckRunning());
}

TEST_F(MendTest, ARestoredBoardHoldingAGroupMergesOnceAndNoPressIsTakenMeanwhile) {
    PastTutorial(5);
    record.levelSaved = true;
    LevelProgress snapshot;
    snapshot.LevelSize = 3;
    // Five 4s: once the first four have begun to fly into the corner, four of them still touch.
    snapshot.Nodes = {4, 2, 8, 4, 4, 16, 4, 4, 32};
    for (std::int64_t v = 2; v <= 32; v *= 2) {
        NodeData data;
        data.NodeType = v;
        data.NodeText = std::to_string(v);
        snapshot.NodesData.push_back(data);
        snapshot.PossibleNodes.push_back(v);
    }
    snapshot.ExtraMoves = 1;
    record.levelProgress = snapshot;
    Launch();
    // A finger on the board while the start check merges the group.
    Frames(2);
    Press(1, 2);
    MoveTo(1, 1);
    Release();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Count("OnBoardSlotSelected"), 0);
    EXPECT_EQ(Count("OnInputDone"), 0);
    EXPECT_EQ(Firsts("OnMergeFeedback"), (std::vector<nlohmann::json>{3}))
        << "merged once, not again by a second check while its pieces fly";
    EXPECT_EQ(Gameplay().extraMoves, 1) << "a whole-board check costs no life";
    EXPECT_TRUE(BoardFull());
}

TEST_F(MendTest, ANewBoardStopsTheChecksOfTheOldOne) {
    StartPastTutorial();
    LayOut(kLOfFours);
    Drag(2, 0, 1, 0);
    ASSERT_EQ(Gameplay().globalCombo, 0) << "the move check counted its group and is waiting";
    Game().StartLevel();  // as the board-size switch does
    ASSERT_TRUE(Settle());
    Seconds(1);
    EXPECT_EQ(Gameplay().globalCombo, -1);
    EXPECT_EQ(Gameplay().extraMoves, Config().ExtraMovesOnStart) << "the old check charged the new level";
    EXPECT_TRUE(InputOpen());
}

TEST_F(MendTest, ANewBoardStartsItsOwnCombo) {
    StartPastTutorial();
    LayOut(kLOfFours);
    Drag(2, 0, 1, 0);
    ASSERT_EQ(Gameplay().globalCombo, 0);
    // The next board is a restored one that holds three 4s: its start check counts them.
    Game().Progress.levelSaved = true;
    LevelProgress snapshot;
    snapshot.LevelSize = 3;
    snapshot.Nodes = {4, 4, 8, 4, 16, 2, 32, 2, 16};
    snapshot.PossibleNodes = {2, 4, 8};
    snapshot.ExtraMoves = 1;
    Game().Progress.levelProgress = snapshot;
    events.clear();
    Game().StartLevel();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Firsts("OnMergeFeedback"), (std::vector<nlohmann::json>{1}))
        << "valued as the first group of a chain, not the second of the old board's";
}

struct Interruption {
    const char* what;
    std::function<void()> send;
    std::function<void()> undo;
};

TEST_F(MendTest, ALockOrDisableArrivingDuringAGestureEndsItQuietly) {
    StartPastTutorial();
    const std::vector<Interruption> cases = {
        {"OnLockInput", [] { engine::Bus().Broadcast(Message::LockInput, true); }, [] {}},
        {"OnDisableInput", [] { engine::Bus().Broadcast(Message::OnDisableInput); },
         [] { engine::Bus().Broadcast(Message::OnBoardReadyForInput); }},
        {"OnLockGameplay", [] { engine::Bus().Broadcast(Message::OnLockGameplay, true); },
         [] { engine::Bus().Broadcast(Message::OnLockGameplay, false); }},
    };
    for (const Interruption& c : cases) {
        SCOPED_TRACE(c.what);
        LayOut(kQuiet3);
        events.clear();
        Press(0, 0);
        MoveTo(0.8, 0);  // past half a cell: the piece has changed places
        ASSERT_EQ(Count("OnJumpNode"), 1);
        c.send();
        EXPECT_EQ(Input().CurrentInputData, nullptr);
        EXPECT_FALSE(Input().CurrentNodeInput);
        EXPECT_FALSE(MarkerShown(Input().CurrentLineVisuals));
        EXPECT_FALSE(MarkerShown(Input().CurrentLineCrossVisuals));
        EXPECT_FALSE(MarkerShown(Input().CurrentNodeLocation));
        EXPECT_EQ(Input().CurrentLineVisuals->Object().Parent(), nullptr) << "the line left the piece";
        for (int x = 0; x < 3; ++x)
            for (int y = 0; y < 3; ++y) {
                Node* node = Piece(x, y);
                EXPECT_LT(engine::Vec3::Distance(node->GetTransform().Position(), node->OriginalPosition),
                          0.2f);
            }
        MoveTo(1.5, 0);
        Release();
        c.undo();
        ASSERT_TRUE(Settle());
        EXPECT_EQ(Count("OnInputDone"), 0);
        EXPECT_EQ(Values(), (Grid{{16, 4, 8}, {2, 32, 64}, {128, 256, 512}})) << "the place change stands";
        Seconds(0.3);
        for (int x = 0; x < 3; ++x)
            for (int y = 0; y < 3; ++y)
                EXPECT_LT(engine::Vec3::Distance(Piece(x, y)->GetTransform().Position(),
                                                 Slot(x, y)->GetTransform().Position()),
                          1e-4f);
        // And the next gesture works.
        events.clear();
        Drag(2, 2, 2, 1);
        EXPECT_EQ(SecondArgs("OnInputDone"), (std::vector<nlohmann::json>{true}));
        ASSERT_TRUE(Settle());
    }
}

// --- the line goes back onto its own cells -----------------------------------------------------------------

TEST_F(MendTest, APressTakesThePiecesAnchorNotWhereItSlides) {
    StartPastTutorial();
    Node* node = Piece(1, 1);
    node->GetTransform().SetPosition(node->OriginalPosition + engine::Vec3{0.3f, 0, 0});
    Input().BeginPress(node->nodeInput.Get());
    EXPECT_EQ(Input().originalPosition.x, node->OriginalPosition.x);
    EXPECT_EQ(Input().originalPosition.y, node->OriginalPosition.y);
    Input().EndPress();
    ASSERT_TRUE(Settle());
}

TEST_F(MendTest, ACancelledGestureWithAFastFrameBackLeavesEveryPieceOnItsOwnCell) {
    StartPastTutorial();
    LayOut(kQuiet3);
    events.clear();
    Press(0, 1);
    MoveTo(0.6, 1, 0.1);  // just past half a cell: the piece changes places with its neighbour
    ASSERT_EQ(Count("OnJumpNode"), 1);
    Step(0.62, 1);  // still behind the new cell's centre: the record is rebuilt for going back
    Step(0, 1);     // one fast frame back: the two change places again, with no rebuild
    ASSERT_EQ(Count("OnJumpNode"), 2);
    Step(0, 1);
    Release();
    ASSERT_TRUE(Settle()) << "pieces were left off their cells";
    EXPECT_EQ(SecondArgs("OnInputDone").back(), false);
    Seconds(0.3);
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y) {
            Node* node = Piece(x, y);
            EXPECT_EQ(node->CurrentBoardSlot.Get(), Slot(x, y));
            EXPECT_LT(engine::Vec3::Distance(node->GetTransform().Position(),
                                             Slot(x, y)->GetTransform().Position()),
                      1e-4f)
                << x << "," << y;
        }
}

// --- a restored level after a loss; a 4x4 snapshot ---------------------------------------------------------

TEST_F(MendTest, ARestoredLevelOnAnEmptiedTableRebuildsTheStartTable) {
    StartPastTutorial();
    Gameplay().extraMoves = 0;
    Gameplay().SpendExtraMove();  // the level is lost: the table goes
    Frames(3);
    ASSERT_TRUE(Game().nodeDataTable.NodesData.empty());
    // A snapshot to restore all the same (a hand-edited record, say).
    Game().Progress.levelSaved = true;
    LevelProgress snapshot;
    snapshot.LevelSize = 3;
    snapshot.Nodes = {2, 4, 8, 4, 8, 2, 8, 2, 4};
    snapshot.PossibleNodes = {2, 4, 8};
    Game().Progress.levelProgress = snapshot;
    Game().StartLevel();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Game().nodeDataTable.NodesData.size(), 5u);
    EXPECT_EQ(Values(), (Grid{{2, 4, 8}, {4, 8, 2}, {8, 2, 4}}));
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y)
            EXPECT_EQ(Piece(x, y)->nodeData, Game().nodeDataTable.GetNodeData(Piece(x, y)->Value()));
}

TEST(SavedBoardSize, ASnapshotOfThreeOrFourColumnsKeepsItsSizeOthersTakeTheConfiguredOne) {
    struct Case {
        int levelSize;
        Vector2Int size;
    };
    for (const Case& c :
         {Case{3, {3, 3}}, Case{4, {4, 4}}, Case{0, {3, 3}}, Case{5, {3, 3}}, Case{-2, {3, 3}}}) {
        LevelProgress snapshot;
        snapshot.LevelSize = c.levelSize;
        EXPECT_EQ(snapshot.GetSavedBoardSize({3, 3}), c.size) << c.levelSize;
    }
}

}  // namespace
