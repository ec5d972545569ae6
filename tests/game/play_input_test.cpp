// The drag controller through the real input path: screen points from the host's pointer, the camera
// ray, the drag surface and the pieces' colliders, on boards laid out by the test.
#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/ui_input.h"
#include "engine/world/camera.h"
#include "game/board/node_input.h"
#include "game/input/input_data.h"
#include "game/input/line_visuals.h"
#include "scenario.h"

using namespace game;
using scenario::Grid;
using scenario::kQuiet3;
using scenario::Scenario;

namespace {

class DragTest : public Scenario {
protected:
    void SetUp() override {
        Scenario::SetUp();
        PastTutorial();
        Start();
        LayOut(kQuiet3);
        events.clear();
    }

    // Every piece stands on the centre of the cell that holds it, and that cell is its own.
    void ExpectEveryPieceHome() {
        for (int x = 0; x < 3; ++x)
            for (int y = 0; y < 3; ++y) {
                Node* node = Piece(x, y);
                ASSERT_NE(node, nullptr);
                EXPECT_EQ(node->CurrentBoardSlot.Get(), Slot(x, y));
                const engine::Vec3 at = node->GetTransform().Position();
                const engine::Vec3 home = Slot(x, y)->GetTransform().Position();
                EXPECT_LT(engine::Vec3::Distance(at, home), 1e-4f) << x << "," << y;
                EXPECT_LT(engine::Vec3::Distance(node->OriginalPosition, home), 1e-4f) << x << "," << y;
            }
    }
};

TEST_F(DragTest, ADragOfOneCellIsAValidMove) {
    Drag(0, 1, 1, 1);
    ASSERT_EQ(Count("OnInputDone"), 1);
    EXPECT_EQ(SecondArgs("OnInputDone")[0], true);
    EXPECT_EQ(Count("OnJumpNode"), 1);
    EXPECT_EQ(Values(), (Grid{{2, 32, 8}, {16, 4, 64}, {128, 256, 512}}));
    ASSERT_TRUE(Settle());
    ExpectEveryPieceHome();
    EXPECT_EQ(Gameplay().extraMoves, Config().ExtraMovesOnStart - 1)
        << "nothing merged: the move costs a life";
}

TEST_F(DragTest, TwoCellsAndBackIsACancelledMoveWithEveryPieceBack) {
    Press(0, 0);
    MoveTo(2, 0);
    EXPECT_EQ(Values()[2][0], 2) << "the piece went two cells along its row";
    MoveTo(0, 0);
    Frames(1);
    Release();
    Frames(3);
    ASSERT_EQ(Count("OnInputDone"), 1);
    EXPECT_EQ(SecondArgs("OnInputDone")[0], false);
    EXPECT_EQ(Count("OnJumpNode"), 4);
    EXPECT_EQ(Values(), kQuiet3);
    ASSERT_TRUE(Settle());
    Seconds(0.25);  // the last slides end exactly on their cells
    ExpectEveryPieceHome();
    EXPECT_EQ(Gameplay().extraMoves, Config().ExtraMovesOnStart) << "a cancelled move costs nothing";
}

TEST_F(DragTest, APressReleasedBeforeTheAxisIsFixedSendsNothing) {
    Press(1, 1);
    Step(1.1, 1.05);  // closer than 0.2 to the press point
    Release();
    Frames(10);
    EXPECT_EQ(Count("OnBoardSlotSelected"), 1);
    EXPECT_EQ(Count("OnInputDone"), 0);
    EXPECT_EQ(Count("OnLockInput"), 0);
    EXPECT_NEAR(Piece(1, 1)->GetTransform().localScale.x, 1.f, 1e-4f);
    ExpectEveryPieceHome();
    EXPECT_TRUE(InputOpen());
}

TEST_F(DragTest, ATapWithinOneFrameLetsThePieceGo) {
    // A quick click can press and release between two frames; the piece must not stay picked up.
    host->PointerDown(Point(1, 1));
    host->PointerUp(Point(1, 1));
    Frames(10);
    EXPECT_EQ(Count("OnBoardSlotSelected"), 1);
    EXPECT_EQ(Count("OnInputDone"), 0);
    EXPECT_NEAR(Piece(1, 1)->GetTransform().localScale.x, 1.f, 1e-4f);
    ExpectEveryPieceHome();
    Drag(0, 1, 1, 1);
    EXPECT_EQ(Values(), (Grid{{2, 32, 8}, {16, 4, 64}, {128, 256, 512}})) << "the next drag works as usual";
}

TEST_F(DragTest, APressOnAnOpenPanelDoesNotReachTheBoard) {
    engine::SceneObject* settings = scene.Find("SettingsButton");
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(engine::UIInput::Click(*settings->GetComponent<engine::Button>()));
    Seconds(0.5);  // the panel's veil is up
    Drag(0, 1, 1, 1);
    Frames(5);
    EXPECT_EQ(Count("OnBoardSlotSelected"), 0);
    EXPECT_EQ(Count("OnInputDone"), 0);
    EXPECT_EQ(Values(), kQuiet3);
}

TEST_F(DragTest, TheBoardEdgeStopsThePiece) {
    struct Case {
        int x, y;
        double toX, toY;
    };
    for (const Case& c : {Case{2, 1, 3.6, 1}, Case{0, 1, -1.6, 1}, Case{1, 2, 1, 3.6}, Case{1, 0, 1, -1.6}}) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        events.clear();
        Press(c.x, c.y);
        MoveTo(c.toX, c.toY);
        Node* held = Piece(c.x, c.y);
        const engine::Vec3 home = Slot(c.x, c.y)->GetTransform().Position();
        EXPECT_LT(std::fabs(held->GetTransform().Position().x - home.x), 1e-4f);
        EXPECT_LT(std::fabs(held->GetTransform().Position().y - home.y), 1e-4f);
        Release();
        Frames(2);
        EXPECT_EQ(Count("OnJumpNode"), 0);
        EXPECT_EQ(SecondArgs("OnInputDone"), (std::vector<nlohmann::json>{false}));
        EXPECT_EQ(Values(), kQuiet3);
        ASSERT_TRUE(Settle());
    }
}

TEST_F(DragTest, AFastFrameOfOnePointSixCellsChangesPlacesTwice) {
    Press(0, 2);
    Step(0.3, 2);  // fixes the axis; the piece has not moved yet
    ASSERT_TRUE(Input().IsDirectionDetermined);
    const int before = Count("OnJumpNode");
    Step(1.6, 2);
    EXPECT_EQ(Count("OnJumpNode") - before, 2) << "both neighbours changed places in that one frame";
    EXPECT_EQ(Values(), (Grid{{2, 4, 64}, {16, 32, 512}, {128, 256, 8}}));
    Release();
}

}  // namespace
