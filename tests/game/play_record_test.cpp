// The drag's line record and markers, the gameplay manager's board look-ups, the diagnostic lines a
// gesture writes, the dimming masks and the place-switch trigger.
#include <gtest/gtest.h>

#include "engine/world/collider.h"
#include "game/board/node_input.h"
#include "game/core/message.h"
#include "game/input/input_data.h"
#include "game/input/line_visuals.h"
#include "scenario.h"

using namespace game;
using scenario::Grid;
using scenario::kQuiet4;
using scenario::Scenario;

namespace {

// Each test starts from a settled-in 4x4 board of sixteen distinct values, laid out only after the
// game has started, since the start fills the board itself. Tests then either call the gameplay
// manager's look-ups and masks directly or play a gesture through press, move and release. For
// gestures, the record and markers are read from the input side while the finger is down, and the
// record handed over at release arrives through a bus listener. Because values are distinct, a
// list of values also proves which cells were visited and in what order.
class RecordTest : public Scenario {
protected:
    void SetUp() override {
        Scenario::SetUp();
        Config().BoardSize = {4, 4};
        PastTutorial();
        Start();
        LayOut(kQuiet4);
        events.clear();
    }
    static std::vector<std::int64_t> ValuesOf(const std::vector<engine::Ref<Node>>& nodes) {
        std::vector<std::int64_t> out;
        // An empty reference becomes 0 rather than being skipped, so later entries keep their
        // positions in the comparison.
        for (const auto& n : nodes) out.push_back(n ? n->Value() : 0);
        return out;
    }
};

// Keeps only the latest broadcast. The bus is given this object's address, so a catcher must stay
// where it was built, and its destructor must run before the address goes stale.
struct RecordCatcher {
    std::shared_ptr<InputData> record;
    bool valid = false;
    void On(std::shared_ptr<InputData> r, bool v) {
        record = std::move(r);
        valid = v;
    }
    RecordCatcher() { engine::Bus().Subscribe(Message::OnInputDone, this, &RecordCatcher::On); }
    ~RecordCatcher() { engine::Bus().Unsubscribe(Message::OnInputDone, this, &RecordCatcher::On); }
};

TEST_F(RecordTest, RowsAndColumnsComeInLineOrderWhicheverWayTheyAreFound) {
    for (bool tutorialDone : {true, false}) {
        SCOPED_TRACE(tutorialDone ? "by index" : "by the cells' links");
        // The flag selects the look-up path, and the expectations are shared by both. The cell
        // passed in only picks the line: Slot(2, 1) gives row 1 from x = 0, so 4 comes first
        // although the cell asked about holds 1024.
        Game().Progress.tutorialDone = tutorialDone;
        EXPECT_EQ(ValuesOf(Gameplay().GetMyRow(Slot(2, 1))), (std::vector<std::int64_t>{4, 64, 1024, 16384}));
        EXPECT_EQ(ValuesOf(Gameplay().GetMyRow(Slot(0, 3))),
                  (std::vector<std::int64_t>{16, 256, 4096, 65536}));
        EXPECT_EQ(ValuesOf(Gameplay().GetMyColumn(Slot(1, 2))),
                  (std::vector<std::int64_t>{32, 64, 128, 256}));
    }
}

TEST_F(RecordTest, CellsAreFoundByCoordinatesOnTheBoardAndByName) {
    EXPECT_EQ(Gameplay().GetSlotOnIndex(3, 3), Slot(3, 3));
    // One step outside each edge: below zero and exactly at the size, on both axes.
    for (auto [x, y] : {std::pair{-1, 0}, {0, 4}, {4, 0}, {0, -1}})
        EXPECT_EQ(Gameplay().GetSlotOnIndex(x, y), nullptr);
    EXPECT_EQ(Gameplay().GetSlotOnNameTutorial("BoardSlot_2_1"), Slot(2, 1));
    EXPECT_EQ(Gameplay().GetSlotOnNameTutorial("BoardSlot_9_9"), nullptr);
    EXPECT_EQ(Gameplay().GetSlotOnNameTutorial("Main Camera"), nullptr) << "an object that is no slot";
    EXPECT_EQ(Gameplay().GetBoardSize(), (Vector2Int{4, 4}));
    // Comes last because every look-up above needs the board.
    Gameplay().currentBoard = nullptr;
    EXPECT_EQ(Gameplay().GetBoardSize(), (Vector2Int{0, 0}));
    EXPECT_EQ(Gameplay().GetSlotOnIndex(0, 0), nullptr);
}

TEST_F(RecordTest, TheLineRecordHoldsItsLineAndTheMarkerRidesTheDraggedPiece) {
    RecordCatcher caught;
    Press(1, 2);
    // From x = 1 to 1.7 is past the midpoint, so the release puts the piece in column 2.
    MoveTo(1.7, 2);
    // Holding a shared pointer keeps this record alive past the release, so the comparison below
    // is of identity, not of equal contents.
    const std::shared_ptr<InputData> last = Input().CurrentInputData;
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->moveDirection, MoveDirection::Horizontal);
    EXPECT_EQ(ValuesOf(last->movingNodes).size(), 4u);
    Node* dragged = last->nodeToMove.Get();
    ASSERT_NE(dragged, nullptr);
    EXPECT_EQ(dragged->Value(), 128);
    // The same marker object is followed through the release and into the second gesture, where
    // its turn must go from 90 back to 0.
    LineVisuals& line = *Input().CurrentLineVisuals;
    EXPECT_EQ(line.Object().Parent(), &CurrentBoard().Object()) << "on the board, not in the piece";
    EXPECT_TRUE(line.Visuals->ActiveSelf());
    EXPECT_NEAR(line.GetTransform().RotationZ(), 90.f, 1e-3f) << "turned along the row";
    EXPECT_LT(engine::Vec3::Distance(line.GetTransform().Position(), dragged->GetTransform().Position()),
              1e-4f);
    EXPECT_FALSE(Input().CurrentLineCrossVisuals->Visuals->ActiveSelf())
        << "the cross goes once the axis is fixed";
    Release();
    ASSERT_EQ(caught.record, last) << "the record handed over is the last one built";
    EXPECT_TRUE(caught.valid);
    EXPECT_EQ(line.Object().Parent(), nullptr);
    EXPECT_FALSE(line.Visuals->ActiveSelf());
    // The release set the piece on its cell, and the line with it; there it stays.
    const engine::Vec3 cell = Slot(2, 2)->GetTransform().Position();
    EXPECT_LT(engine::Vec3::Distance(line.GetTransform().Position(), cell), 1e-4f);
    ASSERT_TRUE(Settle());
    EXPECT_LT(engine::Vec3::Distance(line.GetTransform().Position(), cell), 1e-4f);

    Press(3, 0);
    MoveTo(3, 1);
    // 8192 started at (3, 0) and has changed places with 16384 above it, hence the first two
    // values.
    EXPECT_EQ(ValuesOf(Input().CurrentInputData->movingNodes),
              (std::vector<std::int64_t>{16384, 8192, 32768, 65536}))
        << "the column bottom to top, as it stood when the record was last built";
    EXPECT_NEAR(line.GetTransform().RotationZ(), 0.f, 1e-3f);
    Release();
    ASSERT_TRUE(Settle());
}

TEST_F(RecordTest, AGestureWritesItsDiagnosticLines) {
    Press(0, 0);
    MoveTo(1, 0);
    MoveTo(0.6, 0);  // turning back rebuilds the record; the piece stays in its new cell
    Frames(1);
    Release();
    ASSERT_TRUE(Settle());
    const std::vector<std::string> lines = {
        "OnDrag - direction NOT determined",
        "InputData: Horizontal,  sense:1",
        "OnDrag - direction determined  Horizontal  1",
        "boardSlotToMove[0]: BoardSlot_1_0 elementow: 1",
        "Zamieniam BoardSlot_1_0 na BoardSlot_0_0",
        "InputData: Horizontal,  sense:-1",
        "Nulluje currentinputdata",
        "DestroyObjects false",
        "DestroyObjects true",
    };
    // Presence is enough here: a line may repeat, and the order is not checked.
    for (const std::string& line : lines) EXPECT_GE(LogCount(line), 1) << line;
    bool frameLine = false;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // and the rest of the line is free to vary.
    for (const auto& l : engine::Log::Captured())
        frameLine = frameLine || l.rfind("IsDirectionDetermined: FALSE ", 0) == 0;
    EXPECT_TRUE(frameLine);
}

TEST_F(RecordTest, TheMasksDimEveryPieceOutsideARowAndColumnAndAPutDownClearsThem) {
    Node* centre = Piece(1, 2);
    Gameplay().ShowMasks(centre, true);
    Seconds(0.3);
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y) {
            const bool inLine = x == 1 || y == 2;
            // Comparing the two booleans checks both directions: the 7 pieces in column 1 or row 2
            // must stay clear and the other 9 must be dimmed.
            EXPECT_EQ(Piece(x, y)->NodeMaskSR->color.a > 0.1f, !inLine) << x << "," << y;
        }
    // The type is spelled out because a bare nullptr has its own type, not Node*.
    engine::Bus().Broadcast<Node*>(Message::OnUserNodePutDown, nullptr);
    Seconds(0.3);
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y) EXPECT_LT(Piece(x, y)->NodeMaskSR->color.a, 0.01f);
}

}  // namespace
