// A press made while the board settles after a move: input stays locked until the board is still, but
// a press still held when it opens picks up the piece then under the pointer, as a press made at that
// moment would. A press released inside the lock does nothing.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <utility>

#include "game/board/node_input.h"
#include "scenario.h"

using namespace game;
using scenario::Grid;
using scenario::Scenario;

namespace {

struct Cell {
    double x, y;
};

// The move that starts the settling, on the board it is made on.
struct Opening {
    int size;
    Grid board;
    Cell from, to;
    bool chain;  // whether the move chains (more than one merge)
};

// Nothing equal side by side, and no drag makes three in a row.
const Opening kQuiet = {3, {{2, 4, 8}, {16, 32, 64}, {128, 256, 512}}, {0, 1}, {1, 1}, false};
// Dragging (2, 0) to (1, 0) makes an L of three 4s: (0, 0) receives, (1, 0) and (1, 1) fly into it.
const Opening kLOfFours = {3, {{4, 2, 8}, {16, 4, 32}, {4, 64, 128}}, {2, 0}, {1, 0}, false};
// Dragging (3, 3) to (2, 3) makes three 8s; the 4s below merge after the refill: a chain.
const Opening kChain4 = {
    4, {{4, 4, 2, 8}, {4, 32, 16, 8}, {2, 4, 4, 16}, {32, 4, 4, 8}}, {3, 3}, {2, 3}, true};

struct Case {
    std::string name;
    Opening opening;
    Cell press;                  // pressed 0.1 s after the opening move's release
    std::optional<Cell> during;  // where the pointer goes while still locked
    bool releaseInLock;
    Cell dragTo;  // after the unlock, still held
    // What the held press did once input opened: the cell whose piece it picked up, none for nothing.
    std::optional<std::pair<int, int>> picked;
};

using Pick = std::pair<int, int>;
constexpr std::nullopt_t none = std::nullopt;

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class SettlingPressTest : public Scenario {
protected:
    void Play(const Case& c) {
        const Opening& opening = c.opening;
        Config().BoardSize = {opening.size, opening.size};
        PastTutorial();
        Start();
        LayOut(opening.board);
        Drag(opening.from.x, opening.from.y, opening.to.x, opening.to.y);
        const double released = scene.clock.time;
        ASSERT_FALSE(InputOpen()) << "the move locks input while the board settles";
        Seconds(0.1 - kStep);  // the press's own frame makes the 0.1 s
        events.clear();
        Press(c.press.x, c.press.y);
        ASSERT_FALSE(InputOpen()) << "the press was made inside the lock";
        EXPECT_EQ(Count("OnBoardSlotSelected"), 0) << "nothing is picked up while locked";
        if (c.during) MoveTo(c.during->x, c.during->y);
        if (c.releaseInLock) {
            Release();
            ASSERT_FALSE(InputOpen()) << "the tap was inside the lock";
        }
        ASSERT_TRUE(RunUntil([this] { return InputOpen(); })) << "input never opened";
        const double lock = scene.clock.time - released;
        if (opening.chain) {
            EXPECT_GE(Count("OnMergeFeedback"), 2) << "the first move chains";
        }
        // The piece under the pointer as input opens: the one a held press takes.
        Node* under = c.picked ? Piece(c.picked->first, c.picked->second) : nullptr;
        Frames(1);
        if (c.picked) {
            ASSERT_EQ(Count("OnBoardSlotSelected"), 1) << "after " << lock << " s of lock";
            ASSERT_NE(Input().CurrentNodeInput.Get(), nullptr);
            EXPECT_EQ(Input().CurrentNodeInput->MyNode.Get(), under);
        } else {
            EXPECT_EQ(Count("OnBoardSlotSelected"), 0);
        }
        if (!c.releaseInLock) {
            MoveTo(c.dragTo.x, c.dragTo.y);
            Frames(1);
            Release();
            Frames(3);
        }
        const std::vector<nlohmann::json> done = SecondArgs("OnInputDone");
        if (c.picked) {
            ASSERT_EQ(done.size(), 1u);
            EXPECT_EQ(done[0], true) << "the held press's drag is a move";
        } else {
            EXPECT_TRUE(done.empty());
            EXPECT_EQ(Count("OnBoardSlotSelected"), 0);
        }
        ASSERT_TRUE(Settle());
    }
};

const Case kCases[] = {
    // clang-format off
    {"AfterAMoveThatMergesNothingDraggedOneCell", kQuiet, {0, 0}, none, false, {1, 0}, Pick{0, 0}},
    {"AfterAMoveThatMergesNothingDraggedTwoCells", kQuiet, {0, 0}, none, false, {2, 0}, Pick{0, 0}},
    {"AfterAChainDraggedOneCell", kChain4, {0, 0}, none, false, {1, 0}, Pick{0, 0}},
    {"AfterAChainDraggedTwoCells", kChain4, {0, 0}, none, false, {0, 2}, Pick{0, 0}},
    // The press point is where the pointer is as input opens, not where it went down.
    {"MovedToAnotherPieceDuringTheLockTakesThatOne", kQuiet, {0, 0}, Cell{2, 0}, false, {2, 2}, Pick{2, 0}},
    {"TappedAndReleasedInsideTheLockDoesNothing", kQuiet, {0, 0}, none, true, {0, 0}, none},
    {"TappedAndReleasedInsideAChainsLockDoesNothing", kChain4, {0, 0}, none, true, {0, 0}, none},
    {"OnAPieceAMergeRemovesTakesThePieceThatFellIntoItsCell",
        kLOfFours, {1, 1}, none, false, {1, 2}, Pick{1, 1}},
    {"OnAPieceAMergeRemovesWithThePointerOffTheBoardAtTheUnlockDoesNothing",
        kLOfFours, {1, 1}, Cell{3.8, 1}, false, {1, 1}, none},
    // clang-format on
};

class HeldPress : public SettlingPressTest, public ::testing::WithParamInterface<Case> {};

TEST_P(HeldPress, ThroughTheUnlock) {
    Play(GetParam());
}

INSTANTIATE_TEST_SUITE_P(SettlingPress, HeldPress, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
