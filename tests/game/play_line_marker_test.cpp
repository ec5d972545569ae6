// The drag line marker as a drag shows it: along the dragged piece's row or column, as far as the
// board goes and never out over the score around it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/world/mesh_renderer.h"
#include "engine/world/sprite_renderer.h"
#include "game/input/line_visuals.h"
#include "scenario.h"

using namespace game;
using scenario::Grid;

namespace {

class LineMarkerTest : public scenario::Scenario {
protected:
    // Gives null when the marker, its visuals or the line child is absent, so callers check before
    // using it.
    engine::MeshRenderer* Bar() {
        LineVisuals* marker = Gameplay().CurrentLineVisuals.Get();
        engine::SceneObject* visuals = marker ? marker->Visuals.Get() : nullptr;
        engine::SceneObject* line = visuals ? visuals->FindChild("Line") : nullptr;
        return line ? line->GetComponent<engine::MeshRenderer>() : nullptr;
    }
    // The bar's two ends lie inside the board's frame, and it still shows more than a cell of its line.
    void ExpectOnTheBoard(const std::string& when) {
        SCOPED_TRACE(when);
        engine::MeshRenderer* bar = Bar();
        ASSERT_NE(bar, nullptr);
        // A hidden bar has nothing to measure. The test asserts after its steps that the bar is
        // shown, so this return cannot hide a line that never appears.
        if (!bar->Object().ActiveInHierarchy()) return;
        const engine::SpriteRenderer* frame = CurrentBoard().BoardFrameSR.Get();
        ASSERT_NE(frame, nullptr);
        const engine::Vec3 centre = frame->GetTransform().Position();
        const engine::Vec2 half{frame->size.x / 2, frame->size.y / 2};
        const engine::Transform& t = bar->GetTransform();
        // The bar's length runs along its local y. Taking both ends through the transform lets the
        // same check serve a line along a row and one along a column.
        const engine::Vec3 ends[] = {t.TransformPoint({0, -bar->size.y / 2, 0}),
                                     t.TransformPoint({0, bar->size.y / 2, 0})};
        for (const engine::Vec3& end : ends) {
            EXPECT_LE(std::fabs(end.x - centre.x), half.x + 1e-3f) << "x " << end.x;
            EXPECT_LE(std::fabs(end.y - centre.y), half.y + 1e-3f) << "y " << end.y;
        }
        // The straight distance between the ends works whichever way the bar is turned.
        const float length = std::hypot(ends[1].x - ends[0].x, ends[1].y - ends[0].y);
        EXPECT_GT(length, 1.f) << "the line along the piece's axis still shows";
    }
};

TEST_F(LineMarkerTest, TheLineStaysOnTheBoardForAPieceAtEveryEdge) {
    PastTutorial();
    Start();
    LayOut(scenario::kQuiet3);  // nothing can merge
    ASSERT_TRUE(Settle());
    // A move that merges nothing costs an extra move, so the five drags need enough of them to
    // keep the level from being lost.
    Gameplay().extraMoves = 100;
    struct Case {
        const char* what;
        double x, y, toX, toY;
    };
    // Each drag covers 0.8 of a cell towards the inside of the board, past the halfway point where
    // a piece changes places with its neighbour.
    const Case cases[] = {
        {"bottom row, up its column", 1, 0, 1, 0.8},  {"top row, down its column", 1, 2, 1, 1.2},
        {"left column, along its row", 0, 1, 0.8, 1}, {"right column, along its row", 2, 1, 1.2, 1},
        {"the middle, along its row", 1, 1, 1.8, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Press(c.x, c.y);
        for (int i = 1; i <= 8; ++i) {
            // Eight equal steps of 0.1 cell: from 0 to 0.8 the third one is at 0.3. The bar is
            // checked both before and after the change of places.
            Step(c.x + (c.toX - c.x) * i / 8, c.y + (c.toY - c.y) * i / 8);
            ExpectOnTheBoard("step " + std::to_string(i));
        }
        ASSERT_TRUE(Bar()->Object().ActiveInHierarchy()) << "the drag shows its line";
        Frames(1);
        ExpectOnTheBoard("held");
        Release();
        // The board is laid out only once, so the next case starts from what this drag left. The
        // checks rest on positions, not on values.
        ASSERT_TRUE(Settle());
    }
}

}  // namespace
