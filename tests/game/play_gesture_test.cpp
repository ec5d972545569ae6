// Drags at the speeds a finger really makes: crawling, tidy, one cell a frame, flicks of several cells
// in a frame, holds still on and off a cell centre, pushes against the edges and turns back. Each
// gesture is counted by its place changes, the board it leaves and whether it was a move.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/drawing/screen.h"
#include "game/board/node_input.h"
#include "scenario.h"

using namespace game;
using scenario::Grid;
using scenario::kQuiet3;
using scenario::kQuiet4;
using scenario::Scenario;

namespace {

// One leg of a gesture: towards a place at a speed in cells a frame, or a hold of some seconds.
struct Leg {
    double x = 0, y = 0, cellsPerFrame = 0;
    double holdSeconds = 0;
};
Leg To(double x, double y, double cellsPerFrame) {
    return {x, y, cellsPerFrame, 0};
}
Leg Hold(double seconds) {
    return {0, 0, 0, seconds};
}

struct Gesture {
    std::string name;
    int x, y;  // the pressed cell
    std::vector<Leg> legs;
    int placeChanges;
    std::optional<bool> move;  // "OnInputDone"'s flag; none when the gesture never fixed its axis
    Grid after;
};

class GestureTest : public Scenario {
protected:
    void Begin(const Grid& board, bool fourByFour) {
        PastTutorial();
        Start();
        if (fourByFour) {
            Levels().SetBoardSize(4, 4);
            Game().StartLevel();
            ASSERT_TRUE(Settle());
        }
        LayOut(board);
        events.clear();
    }

    // Walks the legs one pointer move a frame, then releases where the last leg ended.
    void Play(const Gesture& g) {
        Press(g.x, g.y);
        double atX = g.x, atY = g.y;
        for (const Leg& leg : g.legs) {
            if (leg.holdSeconds > 0) {
                Seconds(leg.holdSeconds);
                continue;
            }
            const double dx = leg.x - atX, dy = leg.y - atY;
            const int steps =
                std::max(1, static_cast<int>(std::ceil(std::hypot(dx, dy) / leg.cellsPerFrame - 1e-9)));
            for (int i = 1; i <= steps; ++i) Step(atX + dx * i / steps, atY + dy * i / steps);
            atX = leg.x;
            atY = leg.y;
        }
        Release();
        Frames(3);
    }

    void Check(const Gesture& g) {
        SCOPED_TRACE(g.name);
        Play(g);
        EXPECT_EQ(Count("OnJumpNode"), g.placeChanges);
        const std::vector<nlohmann::json> done = SecondArgs("OnInputDone");
        if (g.move) {
            EXPECT_EQ(done, (std::vector<nlohmann::json>{*g.move}));
        } else {
            EXPECT_TRUE(done.empty());
        }
        EXPECT_EQ(Values(), g.after);
    }
    // Every piece stands at its full size once the board has settled: none is left giving way to a
    // drag that did not reach it.
    void ExpectFullHeight(const std::string& gesture) {
        for (int x = 0; x < CurrentBoard().ColumnCount(); ++x)
            for (int y = 0; y < CurrentBoard().RowCount(x); ++y) {
                const engine::SceneObject* visuals = Piece(x, y) ? Piece(x, y)->VisualsTR.Get() : nullptr;
                ASSERT_NE(visuals, nullptr);
                const engine::Vec3 scale = visuals->GetTransform().localScale;
                EXPECT_TRUE(scale.x == 1 && scale.y == 1) << gesture << ": the piece at " << x << ", " << y
                                                          << " is scaled " << scale.x << " x " << scale.y;
            }
    }
};

using Gestures3 = GestureTest;

const Grid kRight1 = {{2, 32, 8}, {16, 4, 64}, {128, 256, 512}};
const Grid kRight2 = {{2, 32, 8}, {16, 256, 64}, {128, 4, 512}};
const Grid kUp1 = {{2, 4, 8}, {32, 16, 64}, {128, 256, 512}};
const Grid kUp2 = {{2, 4, 8}, {32, 64, 16}, {128, 256, 512}};

const std::vector<Gesture> kGestures3 = {
    // One cell along a row, from a crawl to a flick.
    {"one cell at a hundredth of a cell a frame", 0, 1, {To(1, 1, 0.01)}, 1, true, kRight1},
    {"one cell at a tenth", 0, 1, {To(1, 1, 0.1)}, 1, true, kRight1},
    {"one cell in one frame", 0, 1, {To(1, 1, 1)}, 1, true, kRight1},
    {"one cell over 1.7 s", 0, 1, {To(1, 1, 1.0 / 102)}, 1, true, kRight1},
    // Two cells.
    {"two cells at a hundredth", 0, 1, {To(2, 1, 0.01)}, 2, true, kRight2},
    {"two cells over 0.6 s", 0, 1, {To(2, 1, 2.0 / 36)}, 2, true, kRight2},
    {"two cells at one a frame", 0, 1, {To(2, 1, 1)}, 2, true, kRight2},
    {"two cells in one frame", 0, 1, {To(2, 1, 2)}, 2, true, kRight2},
    {"two cells up a column at a tenth", 1, 0, {To(1, 2, 0.1)}, 2, true, kUp2},
    {"one cell up at a hundredth", 1, 0, {To(1, 1, 0.01)}, 1, true, kUp1},
    // Holds, still, on and off the cell centre.
    {"held still 2 s on its cell", 1, 1, {Hold(2)}, 0, std::nullopt, kQuiet3},
    {"held 0.5 s a third of a cell off", 1, 1, {To(1.33, 1, 0.1), Hold(0.5)}, 0, false, kQuiet3},
    {"held 1 s a third of a cell off", 1, 1, {To(1.33, 1, 0.1), Hold(1)}, 0, false, kQuiet3},
    {"held 2 s a third of a cell off", 1, 1, {To(1.33, 1, 0.1), Hold(2)}, 0, false, kQuiet3},
    {"held 1.5 s a third off, down the column", 1, 1, {To(1, 0.67, 0.1), Hold(1.5)}, 0, false, kQuiet3},
    {"held 1 s past half a cell", 0, 1, {To(0.7, 1, 0.1), Hold(1)}, 1, true, kRight1},
    {"one cell, held 2 s, released", 0, 1, {To(1, 1, 0.1), Hold(2)}, 1, true, kRight1},
    {"two cells, held 1 s, released", 0, 1, {To(2, 1, 0.1), Hold(1)}, 2, true, kRight2},
    // Pushes against each edge, slow and held.
    {"pushed out of the right edge", 2, 1, {To(3.6, 1, 0.01), Hold(1)}, 0, false, kQuiet3},
    {"pushed out of the left edge", 0, 1, {To(-1.6, 1, 0.01), Hold(1)}, 0, false, kQuiet3},
    {"pushed out of the top edge", 1, 2, {To(1, 3.6, 0.01), Hold(1)}, 0, false, kQuiet3},
    {"pushed out of the bottom edge", 1, 0, {To(1, -1.6, 0.01), Hold(1)}, 0, false, kQuiet3},
    {"flicked far past the right edge",
     1,
     1,
     {To(4, 1, 3)},
     1,
     true,
     {{2, 4, 8}, {16, 256, 64}, {128, 32, 512}}},
    {"two cells then pushed on into the edge",
     0,
     1,
     {To(2, 1, 0.1), To(3, 1, 0.01), Hold(1)},
     2,
     true,
     kRight2},
    // Turning back.
    {"two cells and back", 0, 1, {To(2, 1, 0.1), To(0, 1, 0.1)}, 4, false, kQuiet3},
    {"two cells and back slowly", 0, 1, {To(2, 1, 0.01), To(0, 1, 0.01)}, 4, false, kQuiet3},
    {"two cells and one back", 0, 1, {To(2, 1, 0.1), To(1, 1, 0.1)}, 3, true, kRight1},
    {"two cells in a frame and back in a frame", 0, 1, {To(2, 1, 2), To(0, 1, 2)}, 4, false, kQuiet3},
    {"past half a cell and back, held", 0, 1, {To(0.7, 1, 0.1), To(0.2, 1, 0.1), Hold(1)}, 2, false, kQuiet3},
    // Back from just short of the next place change (where the piece there gives way).
    {"a place change and nearly another, and back",
     0,
     1,
     {To(1.45, 1, 0.1), To(0, 1, 0.1)},
     2,
     false,
     kQuiet3},
    // The release comes in the frame after the axis was fixed.
    {"flick released the frame after its only move", 0, 1, {To(1, 1, 1)}, 1, true, kRight1},
};

TEST_F(Gestures3, EachGestureEndsWhereTheFingerLetGo) {
    Begin(kQuiet3, false);
    for (const Gesture& g : kGestures3) {
        events.clear();
        LayOut(kQuiet3);
        Check(g);
        ASSERT_TRUE(Settle()) << g.name;
        Seconds(0.2);
        ExpectFullHeight(g.name);
        if (g.move.value_or(false))
            Gameplay().extraMoves = Config().ExtraMovesOnStart;  // keep the level going
    }
}

using Gestures4 = GestureTest;

TEST_F(Gestures4, FlicksChangePlacesWithEveryPiecePassed) {
    Begin(kQuiet4, true);
    const Grid right3 = {
        {2, 64, 8, 16}, {32, 1024, 128, 256}, {512, 16384, 2048, 4096}, {8192, 4, 32768, 65536}};
    const Grid up3 = {
        {2, 4, 8, 16}, {64, 128, 256, 32}, {512, 1024, 2048, 4096}, {8192, 16384, 32768, 65536}};
    const std::vector<Gesture> gestures = {
        {"three cells in three frames", 0, 1, {To(3, 1, 1)}, 3, true, right3},
        {"three cells in one frame", 0, 1, {To(3, 1, 3)}, 3, true, right3},
        {"three cells up in one frame", 1, 0, {To(1, 3, 3)}, 3, true, up3},
        // The piece follows at most dragSpeed (100 cells a second, 1.67 a frame): the frame out takes it
        // two cells, the frame back brings it home from there.
        {"three cells and back in one frame each", 0, 1, {To(3, 1, 3), To(0, 1, 3)}, 4, false, kQuiet4},
    };
    for (const Gesture& g : gestures) {
        events.clear();
        LayOut(kQuiet4);
        Check(g);
        ASSERT_TRUE(Settle()) << g.name;
        Gameplay().extraMoves = Config().ExtraMovesOnStart;
    }
}

// While the finger is down the dragged piece stays in the board's plane, and it is never drawn
// further from its cell than the pointer has taken it.
TEST_F(Gestures3, AHeldPieceStaysInTheBoardPlaneAndOnItsAxis) {
    Begin(kQuiet3, false);
    Press(1, 1);
    MoveTo(1.33, 1, 0.1);
    Node* held = Piece(1, 1);
    const engine::Vec3 home = Slot(1, 1)->GetTransform().Position();
    for (int frame = 0; frame < 120; ++frame) {
        Frames(1);
        const engine::Vec3 at = held->GetTransform().Position();
        ASSERT_NEAR(at.z, home.z, 1e-5f) << "frame " << frame;
        ASSERT_NEAR(at.y, home.y, 1e-5f) << "frame " << frame;
        ASSERT_NEAR(at.x - home.x, 0.33f, 0.01f) << "frame " << frame;
    }
    Release();
    Frames(3);
    EXPECT_EQ(Count("OnJumpNode"), 0);
}

// Losing focus mid-drag ends the gesture as a release would; nothing is left hanging for the next click.
TEST_F(Gestures3, APauseMidDragEndsTheGestureAsAReleaseWould) {
    Begin(kQuiet3, false);
    struct Case {
        std::string name;
        double toX;
        std::optional<bool> move;
        Grid after;
    };
    for (const Case& c :
         {Case{"after a place change", 1, true, kRight1}, Case{"before one", 0.3, false, kQuiet3},
          Case{"before the axis was fixed", 0.05, std::nullopt, kQuiet3}}) {
        SCOPED_TRACE(c.name);
        events.clear();
        LayOut(kQuiet3);
        Press(0, 1);
        MoveTo(c.toX, 1, 0.1);
        Pause(true);
        if (c.move) {
            EXPECT_EQ(SecondArgs("OnInputDone"), (std::vector<nlohmann::json>{*c.move}));
        } else {
            EXPECT_EQ(Count("OnInputDone"), 0);
        }
        EXPECT_FALSE(Input().IsDragInProgress);
        Frames(5);  // paused: nothing runs
        Pause(false);
        // The finger is still down where the drag left it; moving it on drags nothing any more.
        MoveTo(c.toX + 1, 1, 0.1);
        Frames(3);
        EXPECT_EQ(Values(), c.after);
        EXPECT_FALSE(Input().IsDragInProgress);
        // Its lift reaches nobody.
        Release();
        Frames(3);
        EXPECT_EQ(Values(), c.after);
        EXPECT_EQ(Count("OnInputDone"), c.move ? 1 : 0);
        ASSERT_TRUE(Settle());
        Gameplay().extraMoves = Config().ExtraMovesOnStart;
        // The next click, anywhere, starts its own gesture and moves nothing else.
        events.clear();
        LayOut(kQuiet3);
        Press(2, 2);
        EXPECT_EQ(Count("OnBoardSlotSelected"), 1) << "the press was taken";
        Release();
        Frames(3);
        EXPECT_EQ(Count("OnInputDone"), 0);
        EXPECT_EQ(Values(), kQuiet3);
    }
}

}  // namespace
