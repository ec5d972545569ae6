// Seeded whole games on the headless host: a simple player drags until its level is lost, and after
// every settle the board must be whole and consistent.
#include <gtest/gtest.h>

#include <random>

#include "game/board/merge_moves.h"
#include "game/tools/board_faults.h"
#include "scenario.h"

using namespace game;
using scenario::AfterMove;
using scenario::AllMoves;
using scenario::Grid;
using scenario::Move;
using scenario::Scenario;

namespace {

// One seeded game and the rules it is played under; the test body copies the last three fields
// into Config() before Start().
struct RunCase {
    unsigned seed;
    int size;
    bool lowerToHigher;
    int neighboursToMerge;
};

// gtest finds this by argument lookup and prints it for a failing case: seed 4 reads "seed 4, 3x3,
// value by value, groups of 3".
void PrintTo(const RunCase& c, std::ostream* os) {
    *os << "seed " << c.seed << ", " << c.size << "x" << c.size << (c.lowerToHigher ? ", value by value" : "")
        << ", groups of " << c.neighboursToMerge;
}

class SeededRun : public Scenario, public ::testing::WithParamInterface<RunCase> {
protected:
    static constexpr int kMoveCap = 60;

    // The board is whole and consistent (see FindBoardFaults).
    void ExpectInvariants(int move) {
        // Comparing with an empty list, not a count, makes a failure print the faults themselves.
        EXPECT_EQ(FindBoardFaults(scene), std::vector<std::string>{}) << "after move " << move;
    }

    // Needs a board with at least one move: on an empty pool, size() - 1 would wrap around. Draws
    // 0 to 6 of 0 to 9 pick a drag that lines up three or more, 7 to 9 any drag at all.
    Move Choose(const Grid& values, std::mt19937& random) {
        const std::vector<Move> all = AllMoves(values);
        std::vector<Move> counted;
        for (const Move& d : all)
            if (LargestGroup(AfterMove(values, d)) >= 3) counted.push_back(d);
        // Mostly the merges a player sees, sometimes anything: the lives do run out.
        const bool merge = !counted.empty() && std::uniform_int_distribution<int>(0, 9)(random) < 7;
        const std::vector<Move>& pool = merge ? counted : all;
        return pool[std::uniform_int_distribution<size_t>(0, pool.size() - 1)(random)];
    }
};

TEST_P(SeededRun, PlaysUntilTheLevelIsLostWithTheBoardWholeAfterEverySettle) {
    const RunCase& c = GetParam();
    Config().BoardSize = {c.size, c.size};
    Config().CheckBoardFromLowerToHigher = c.lowerToHigher;
    Config().NeightboursToMerge = c.neighboursToMerge;
    engine::Random::Seed(c.seed);
    // The player has its own generator, so its choices take no draws from the engine's.
    std::mt19937 random(c.seed);
    PastTutorial();
    Start();
    const int level = Game().Progress.Level;
    int moves = 0, merges = 0;
    for (; moves < kMoveCap; ++moves) {
        ExpectInvariants(moves);
        if (HasFatalFailure()) return;
        const Move d = Choose(Values(), random);
        // Leaves only this drag's events for the two checks below, which expect exactly one
        // OnInputDone carrying true.
        events.clear();
        Drag(d.x1, d.y1, d.x2, d.y2);
        merges += Count("OnNodeMerge");
        EXPECT_EQ(SecondArgs("OnInputDone"), (std::vector<nlohmann::json>{true}));
        // Breaking skips the increment, so a loss on the 60th drag leaves moves at 59, still under
        // the cap.
        if (!Settle()) break;
    }
    // A run that reaches the cap has not lost and skips these checks.
    if (moves < kMoveCap) {
        ASSERT_TRUE(RunUntil([this] { return Game().GameState() == GameState::GameOverLose; }, 5))
            << "the game stopped taking moves without losing";
        EXPECT_LT(Gameplay().extraMoves, 0);
        EXPECT_EQ(Game().Progress.Level, level);
    }
    EXPECT_GT(merges, 0);
    RecordProperty("moves", moves);
    RecordProperty("merges", merges);
}

// Test names end in the position here, from 0, so new cases belong at the end.
INSTANTIATE_TEST_SUITE_P(Games, SeededRun,
                         ::testing::Values(RunCase{1, 3, false, 3}, RunCase{2, 3, false, 3},
                                           RunCase{3, 4, false, 3}, RunCase{4, 3, true, 3},
                                           RunCase{5, 4, true, 3}, RunCase{6, 3, false, 2},
                                           RunCase{7, 4, true, 2}));

}  // namespace
