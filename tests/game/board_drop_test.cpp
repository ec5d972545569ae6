/*
 * Drives the board through refills, swaps, settled checks and the clearing of a level, and reads
 * the outcome back from slots, pieces, broadcasts and the log. Build has to come first, because
 * Laid reaches through the gameplay manager that Build creates; Laid then turns a grid of values
 * into a board. New pieces are found by listing the nodes before an operation and subtracting that
 * list afterwards. Slots get their pieces at once while the transforms catch up through tweens, so
 * checks made before Frames see the logical result and checks made after it see the final
 * positions.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "engine/tween/tween.h"
#include "game/config/gui_configuration.h"
#include "game/core/message.h"

using namespace game;
using board_test::BoardTest;
using board_test::Grid;

namespace {

class BoardDrop : public BoardTest {
protected:
    // A laid board in refill mode, with the pool of a fresh game.
    Board& Laid(const Grid& grid) {
        // The row count comes from the first column alone, so the grid needs at least one column
        // and all its columns must be equally high.
        Board& board = NewBoard({static_cast<int>(grid.size()), static_cast<int>(grid[0].size())});
        Lay(board, grid);
        gameplay->fillingDuringGameplay = true;
        Frames(1);  // pieces past their appear start
        return board;
    }
    // Entries run from the bottom up and keep a null for an empty slot, so an index into the
    // result is also the slot's y.
    std::vector<Node*> Pieces(const Board& board, int x) const {
        std::vector<Node*> out;
        for (int y = 0; y < board.RowCount(x); ++y) out.push_back(board.SlotAt(x, y)->CurrentNode.Get());
        return out;
    }
    std::vector<Node*> AllNodes() { return scene.FindObjectsOfType<Node>(); }
    // Keeps the order in which the scene lists its nodes. The tests read created[0] as the piece
    // made first, so they depend on that listing following creation order.
    std::vector<Node*> NewSince(const std::vector<Node*>& before) {
        std::vector<Node*> out;
        for (Node* n : AllNodes())
            if (std::find(before.begin(), before.end(), n) == before.end()) out.push_back(n);
        return out;
    }
    // Cells are one unit apart with slot (0, 0) at the origin, so slot indices serve directly as
    // world positions.
    static engine::Vec3 At(int x, int y) { return {float(x), float(y), 0}; }
};

TEST_F(BoardDrop, WorkedExampleOfAColumnOfThree) {
    Build();
    Board& board = Laid({{2, 4, 8}, {4, 8, 2}, {0, 0, 16}});
    Node* a = board.SlotAt(2, 2)->CurrentNode.Get();
    const auto before = AllNodes();
    board.FillDataWithInstant();
    const auto created = NewSince(before);
    ASSERT_EQ(created.size(), 2u);
    EXPECT_EQ(Pieces(board, 2), (std::vector<Node*>{a, created[0], created[1]})) << "A, B, C from the bottom";
    // The resting place is rewritten as soon as the piece is reassigned, here two slots down,
    // while the transform still stands where the 16 was laid.
    EXPECT_EQ(a->OriginalPosition, At(2, 0));
    EXPECT_EQ(a->GetTransform().Position(), At(2, 2)) << "nothing has moved within the frame";
    EXPECT_TRUE(board.IsNotSettled());
    // Fifteen frames of 1/60 s make 0.25 s, enough for the two-slot fall to finish.
    Frames(15);
    for (int y = 0; y < 3; ++y)
        EXPECT_EQ(board.SlotAt(2, y)->CurrentNode->GetTransform().Position(), At(2, y));
    EXPECT_EQ(a->Object().Parent(), &board.SlotAt(2, 0)->Object());
    EXPECT_EQ(a->CurrentBoardSlot.Get(), board.SlotAt(2, 0));
    EXPECT_FALSE(board.IsNotSettled());
}

TEST_F(BoardDrop, FullBoardMovesNothingAndStillAnnounces) {
    Build();
    Board& board = Laid({{2, 4, 8}, {4, 8, 2}, {8, 2, 4}});
    const auto before = AllNodes();
    // Recording starts after the board is laid, so the list holds nothing from the set-up.
    RecordBroadcasts();
    board.FillDataWithInstant();
    EXPECT_TRUE(NewSince(before).empty());
    EXPECT_EQ(broadcasts, (std::vector<std::string>{"OnLockInput true", "OnDisableInput", "OnBoardReady",
                                                    "OnLockInput true", "OnBoardReadyForInput"}))
        << "the announcement starts a whole-board check, which locks input first";
    for (Node* n : before) EXPECT_FALSE(n->changePositionSequence.IsActive());
}

TEST_F(BoardDrop, GapInTheTopRowGetsOneNewPieceWithoutMoves) {
    Build();
    // The gap in column 1 is the top slot itself, so no piece lies above it that could fall.
    Board& board = Laid({{2, 4, 8}, {4, 8, 0}, {8, 2, 4}});
    const auto before = AllNodes();
    board.FillDataWithInstant();
    const auto created = NewSince(before);
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(board.SlotAt(1, 2)->CurrentNode.Get(), created[0]);
    for (Node* n : before) EXPECT_FALSE(n->changePositionSequence.IsActive());
    EXPECT_TRUE(board.SlotAt(1, 2)->IsTaken);
}

TEST_F(BoardDrop, GapAtTheBottomOfAFourHighColumn) {
    Build();
    // The new piece is made in the top slot between a 2 and a 4, above the 8 that falls under it;
    // of the refill values {2, 4, 8, 16} only 16 is left.
    Board& board = Laid({{4, 8, 4, 2}, {0, 2, 4, 8}, {8, 4, 2, 4}, {2, 8, 4, 8}});
    // The gap at the bottom makes above[0] null, so above[y + 1] is the piece that should land in
    // slot y.
    const auto above = Pieces(board, 1);
    const auto before = AllNodes();
    engine::Log::BeginCapture();
    board.FillDataWithInstant();
    const auto log = engine::Log::EndCapture();
    const auto created = NewSince(before);
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(Pieces(board, 1), (std::vector<Node*>{above[1], above[2], above[3], created[0]}));
    EXPECT_EQ(created[0]->Value(), 16);
    for (int y = 0; y < 3; ++y) {
        EXPECT_EQ(above[y + 1]->OriginalPosition, At(1, y)) << "one slot down";
        EXPECT_EQ(above[y + 1]->GetTransform().Position(), At(1, y + 1)) << "each animates its one step";
    }
    // A move into an occupied slot is refused with a message containing "taken". Its absence shows
    // that the pieces fell lowest first, each into a slot that was already free.
    for (const auto& line : log) EXPECT_EQ(line.find("taken"), std::string::npos) << line;
}

TEST_F(BoardDrop, WholeEmptyColumnIsMadeInTheTopSlot) {
    Build();
    Board& board = Laid({{2, 4, 8}, {0, 0, 0}, {8, 2, 4}});
    const auto before = AllNodes();
    board.FillDataWithInstant();
    const auto created = NewSince(before);
    ASSERT_EQ(created.size(), 3u);
    EXPECT_EQ(Pieces(board, 1), created) << "the first falls two slots, the second one, the third stays";
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(created[i]->GetTransform().Position(), At(1, 2)) << "all made in the top slot";
        EXPECT_EQ(created[i]->OriginalPosition, At(1, i));
    }
    EXPECT_FALSE(created[2]->changePositionSequence.IsActive());
    Frames(15);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(created[i]->GetTransform().Position(), At(1, i));
}

TEST_F(BoardDrop, LeftColumnIsFinishedBeforeTheRightOne) {
    Build();
    // Columns 0 and 2 each lack their bottom piece, so each gets one new piece that ends in its
    // top slot, and the creation order tells which column was handled first.
    Board& board = Laid({{0, 4, 8}, {4, 8, 2}, {0, 2, 4}});
    const auto before = AllNodes();
    board.FillDataWithInstant();
    const auto created = NewSince(before);
    ASSERT_EQ(created.size(), 2u);
    EXPECT_EQ(board.SlotAt(0, 2)->CurrentNode.Get(), created[0]);
    EXPECT_EQ(board.SlotAt(2, 2)->CurrentNode.Get(), created[1]);
}

TEST_F(BoardDrop, MovingIntoATakenSlotOrFromAnEmptyOneChangesNothing) {
    Build();
    Board& board = Laid({{2, 4, 0}, {4, 8, 2}, {8, 2, 4}});
    Node* low = board.SlotAt(0, 0)->CurrentNode.Get();
    engine::Log::BeginCapture();
    board.MoveNode(board.SlotAt(0, 0), board.SlotAt(0, 1));
    const auto log = engine::Log::EndCapture();
    EXPECT_EQ(log, (std::vector<std::string>{
                       "Moving Node failed - toBoardSlot is taken   BoardSlot_0_0-->BoardSlot_0_1"}));
    EXPECT_EQ(board.SlotAt(0, 0)->CurrentNode.Get(), low);
    EXPECT_FALSE(low->changePositionSequence.IsActive());

    // Here the source is the empty slot. Comparing the whole grid shows that the 4 in (1, 0) was
    // not replaced by nothing.
    board.MoveNode(board.SlotAt(0, 2), board.SlotAt(1, 0));
    EXPECT_EQ(Values(board), (Grid{{2, 4, 0}, {4, 8, 2}, {8, 2, 4}}));
}

TEST_F(BoardDrop, SettledOnlyWhenFullAtRestAndNoComboRuns) {
    Build();
    Board& board = Laid({{2, 4, 8}, {4, 8, 2}, {8, 2, 0}});
    EXPECT_TRUE(board.IsNotSettled()) << "an empty slot";
    board.CreateNode(board.SlotAt(2, 2), 16);
    Frames(1);
    EXPECT_FALSE(board.IsNotSettled());
    Node* piece = board.SlotAt(1, 1)->CurrentNode.Get();
    piece->MoveByOffset({0.005f, 0, 0});
    EXPECT_FALSE(board.IsNotSettled()) << "within a hundredth of a cell counts as resting";
    piece->MoveByOffset({0.02f, 0, 0});
    EXPECT_TRUE(board.IsNotSettled());
    // An empty offset puts the piece back to rest, so the combo and the tween below are the only
    // things left that can unsettle the board.
    piece->MoveByOffset({});
    gameplay->globalCombo = 0;
    EXPECT_TRUE(board.IsNotSettled()) << "a combo is being counted";
    // The counter's idle value is -1; 0 already counts as a running combo.
    gameplay->globalCombo = -1;
    // The setter is empty, so this tween moves nothing and unsettles the board only by being tied
    // to the slot's transform. It lasts 0.5 s, which the 40 frames below (0.67 s) outlast.
    engine::tween::To(
        board.SlotAt(0, 0)->Object(), [] { return 0.f; }, [](float) {}, 1.f, 0.5f,
        &board.SlotAt(0, 0)->GetTransform());
    EXPECT_TRUE(board.IsNotSettled()) << "a slot being animated";
    Frames(40);
    EXPECT_FALSE(board.IsNotSettled());
}

TEST_F(BoardDrop, AvailableMovesCompareRecordsByIdentity) {
    Build();
    Board& board = Laid({{2, 4, 0}, {4, 8, 2}, {8, 2, 4}});
    EXPECT_FALSE(board.SlotAt(0, 2)->CheckForNeighbourWithSameNodeType()) << "an empty slot";
    EXPECT_FALSE(board.CheckBoardForAvailableMoves());
    screens->opened.clear();
    board.OnFalldownAnimationDone();
    EXPECT_EQ(screens->opened, (std::vector<GUIScreenType>{GUIScreenType::Reshuffle}));

    // An equal value in a record of its own is not the same value for this test.
    Node* copy = board.SlotAt(1, 0)->CurrentNode.Get();
    copy->nodeData = std::make_shared<NodeData>(*gm->nodeDataTable.GetNodeData(2));
    // Both pieces now have the value 2, one through a private copy and the other through the
    // table's shared record, so a comparison by record finds no match. Giving both the table's
    // record turns the answer to true.
    board.SlotAt(0, 0)->CurrentNode->nodeData = gm->nodeDataTable.GetNodeData(2);
    EXPECT_FALSE(board.SlotAt(0, 0)->CheckForNeighbourWithSameNodeType());
    copy->nodeData = gm->nodeDataTable.GetNodeData(2);
    EXPECT_TRUE(board.SlotAt(0, 0)->CheckForNeighbourWithSameNodeType());
    RecordBroadcasts();
    board.OnFalldownAnimationDone();
    EXPECT_EQ(broadcasts, (std::vector<std::string>{"OnLockInput true", "OnBoardReadyForInput"}));

    // A neighbour slot without a piece does not count, even next to a lone piece.
    BoardSlot* lone = board.SlotAt(0, 1);
    EXPECT_FALSE(lone->CheckForNeighbourWithSameNodeType());
}

TEST_F(BoardDrop, SwapsOfTheDragAndOfTwoSlots) {
    Build();
    Board& board = Laid({{2, 4, 8}, {4, 8, 2}, {8, 2, 4}});
    BoardSlot* trigger = board.SlotAt(0, 0);
    BoardSlot* tapped = board.SlotAt(1, 0);
    Node* dragged = trigger->CurrentNode.Get();
    Node* passed = tapped->CurrentNode.Get();
    // The swap treats its two pieces differently: both change slot and parent at once, but only
    // the dragged one gets a tween to its new place.
    board.MoveNodeTo(trigger, tapped);
    EXPECT_EQ(tapped->CurrentNode.Get(), dragged);
    EXPECT_EQ(trigger->CurrentNode.Get(), passed);
    EXPECT_EQ(dragged->CurrentBoardSlot.Get(), tapped);
    EXPECT_EQ(passed->CurrentBoardSlot.Get(), trigger);
    EXPECT_EQ(dragged->Object().Parent(), &tapped->Object());
    EXPECT_EQ(passed->Object().Parent(), &trigger->Object());
    EXPECT_TRUE(dragged->changePositionSequence.IsActive());
    EXPECT_FALSE(passed->changePositionSequence.IsActive()) << "the drag places this one";
    EXPECT_EQ(passed->GetTransform().Position(), At(1, 0)) << "re-parented where it stood";

    board.MoveNodeTo(trigger, board.SlotAt(2, 2));
    board.MoveNodeTo(board.SlotAt(0, 2), board.SlotAt(2, 2));  // nothing unless both hold a piece
    Frames(20);

    BoardSlot* s1 = board.SlotAt(0, 1);
    BoardSlot* s2 = board.SlotAt(0, 2);
    // Read only now, because the swaps above have put another piece into slot (0, 2).
    Node* first = s1->CurrentNode.Get();
    Node* second = s2->CurrentNode.Get();
    board.SwitchNodePlaces(s1, s2);
    EXPECT_EQ(s1->CurrentNode.Get(), second);
    EXPECT_EQ(s2->CurrentNode.Get(), first);
    EXPECT_EQ(first->CurrentBoardSlot.Get(), s2) << "each piece names the slot it moved to";
    EXPECT_EQ(second->CurrentBoardSlot.Get(), s1);
    EXPECT_EQ(first->Object().Parent(), &s2->Object());
    // SwitchNodePlaces brings both pieces to their new slots by itself, so both have arrived after
    // 20 frames (0.33 s).
    Frames(20);
    EXPECT_EQ(first->GetTransform().Position(), At(0, 2));
    EXPECT_EQ(second->GetTransform().Position(), At(0, 1));
}

TEST_F(BoardDrop, ClearBoardSendsPiecesOffTopRightFirstThenStartsTheNextLevel) {
    Build();
    Board& board = Laid({{2, 4, 8}, {4, 8, 2}, {8, 2, 4}});
    const int level = gm->Progress.Level;
    board.ClearBoardAnimation();
    Node* topRight = board.SlotAt(2, 2)->CurrentNode.Get();
    Node* bottomLeft = board.SlotAt(0, 0)->CurrentNode.Get();
    Frames(20);  // 0.33 s: only the top-right piece (delay 0.2 s) is on its way
    // A piece is a child of its slot, so a local x of 0 means it rests in the slot and 10 means it
    // is ten units to the right.
    EXPECT_GT(topRight->GetTransform().localPosition.x, 0);
    EXPECT_EQ(bottomLeft->GetTransform().localPosition.x, 0);
    Frames(60);
    EXPECT_FLOAT_EQ(topRight->GetTransform().localPosition.x, 10);
    EXPECT_FLOAT_EQ(bottomLeft->GetTransform().localPosition.x, 10);
    // By now 80 frames (1.33 s) have passed, so this holds only while WinPanelWaitTime is longer
    // than about 0.13 s.
    EXPECT_EQ(gm->Progress.Level, level);
    const float wait = 0.3f + 0.3f + 0.6f + GUIConfiguration::instance().WinPanelWaitTime;
    // The 80 frames already run come off the total, and 2 are added to cover the fraction lost in
    // the cast and any rounding of the frame time.
    Frames(static_cast<int>(wait * 60) - 80 + 2);
    EXPECT_EQ(gm->Progress.Level, level + 1);
}

}  // namespace
