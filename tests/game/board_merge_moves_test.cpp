// The merge rule on a board of values: what a search merges, into which piece and in which order;
// what a drag does to the values, how big a group is, and whether any drag at all makes a group
// that counts, as the move check after that drag would count it.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "game/board/merge_moves.h"
#include "game/core/node_data.h"

using game::GroupStep;
using game::ValueGrid;
using game::Vector2Int;

namespace {

// Each step names the piece that receives a group, the other pieces in the order they were
// reached, and whether the group was big enough to merge. A result is the number of pieces that
// went into the receiver, so the ring of eight 2s gives 7. Once a group has been walked, later
// candidates inside it add no step, whether or not it merged.
TEST(MergeMoves, ASearchMergesEachGroupOnceIntoItsFirstCandidateInWalkOrder) {
    constexpr std::int64_t cap = game::kMaxNodeValue;
    const ValueGrid ring{{2, 2, 2}, {2, 4, 2}, {2, 2, 2}};
    // The bottom row is four 8s, and no other equal values touch, so the order of candidates alone
    // decides which 8 receives the rest.
    const ValueGrid row{{8, 2, 4}, {8, 4, 2}, {8, 2, 4}, {8, 4, 2}};
    // The top row is three 4s, but the searches over this grid take candidates of value 2 only, so
    // no step appears for them.
    const ValueGrid pair{{2, 2, 4}, {8, 16, 4}, {32, 64, 4}};
    struct Case {
        const char* what;
        ValueGrid board;
        std::vector<Vector2Int> candidates;
        // Counts the whole group with its receiver: one neighbour is enough at 2 and too few at 3.
        int neighboursToMerge;
        std::vector<GroupStep> steps;
        std::vector<int> results;
        bool mergedAny;
    };
    // In the case of two pairs, (1, 2) takes in (0, 2) and (0, 0) takes in (1, 0), so the last two
    // candidates make no step. A piece at the cap still gets a step with no members, while the
    // cell at (-1, 0) gets none at all. Merged pairs set mergedAny but leave results empty.
    const Case cases[] = {
        {"a ring, walked depth first: left, right, top, bottom, each neighbour followed when met",
         ring,
         game::WholeBoardCandidates(ring, 2),
         3,
         {{{0, 0}, {{1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}}, true}},
         {7},
         true},
        {"the dragged piece first: it receives its whole row, the row's own turns find it taken",
         row,
         game::MoveCandidates(Vector2Int{3, 0}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}),
         3,
         {{{3, 0}, {{2, 0}, {1, 0}, {0, 0}}, true}},
         {3},
         true},
        {"by the line's order when the line is searched value by value",
         row,
         game::MoveCandidatesOfValue(row, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, 8),
         3,
         {{{0, 0}, {{1, 0}, {2, 0}, {3, 0}}, true}},
         {3},
         true},
        {"a pair with three needed: it stays together, taken for the rest of the search",
         pair,
         game::WholeBoardCandidates(pair, 2),
         3,
         {{{0, 0}, {{0, 1}}, false}},
         {},
         false},
        {"a pair with two enough merges but is not listed",
         pair,
         game::WholeBoardCandidates(pair, 2),
         2,
         {{{0, 0}, {{0, 1}}, true}},
         {},
         true},
        {"two pairs of one value, each into its first candidate; the later ones find theirs taken",
         {{4, 8, 4}, {4, 16, 4}, {2, 32, 64}},
         {{1, 2}, {0, 0}, {1, 0}, {0, 2}},
         2,
         {{{1, 2}, {{0, 2}}, true}, {{0, 0}, {{1, 0}}, true}},
         {},
         true},
        {"pieces at the value cap reach nothing; a cell off the board is passed over",
         {{cap, cap}, {4, 4}},
         {{0, 0}, {-1, 0}, {0, 1}, {1, 0}},
         2,
         {{{0, 0}, {}, false}, {{0, 1}, {}, false}, {{1, 0}, {{1, 1}}, true}},
         {},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const game::MergeSearch search = game::SearchMerges(c.board, c.candidates, c.neighboursToMerge);
        EXPECT_EQ(search.steps, c.steps);
        EXPECT_EQ(search.results, c.results);
        EXPECT_EQ(search.mergedAny, c.mergedAny);
    }
}

// The hint, the built-in player and the deal check ask the fast question (the largest group after a
// drag); the check cycle asks the search. On every board at rest, for every drag, in both forms of
// the move check, they must agree on whether the drag counts a merge.
TEST(MergeMoves, ADragMakesACountedGroupExactlyWhenItsMoveCheckCountsOne) {
    // The seed is fixed, but how a distribution maps the raw numbers is up to the standard
    // library, so the boards can differ between platforms. Nothing below relies on a particular
    // board.
    std::mt19937 random(11);
    int drags = 0, counted = 0;
    for (int round = 0; round < 60; ++round) {
        // Over any six rounds in a row, both sizes (3 and 4) meet each of the thresholds 2, 3 and
        // 4.
        const int size = 3 + round % 2, neighboursToMerge = 2 + round % 3;
        std::vector<std::int64_t> values = {2, 4, 8};
        if (round % 4 == 0) values.push_back(16);
        // The cap replaces the last value instead of joining the list: round 5 draws from 2, 4 and
        // the cap, round 0 from 2, 4, 8 and the cap. This brings in pieces that reach nothing even
        // when they touch their equals.
        if (round % 5 == 0) values.back() = game::kMaxNodeValue;
        // At rest: no group the check after a refill would merge.
        ValueGrid board;
        // Redraws the whole board until no group reaches the threshold; at 2 that means no equal
        // values touch. Otherwise a group away from the dragged line could satisfy the fast
        // question while the searches, which start from that line, would not see it.
        do {
            board.assign(size, std::vector<std::int64_t>(size));
            for (auto& column : board)
                for (auto& v : column)
                    v = values[std::uniform_int_distribution<size_t>(0, values.size() - 1)(random)];
        } while (game::LargestGroup(board) >= neighboursToMerge);
        // Being listed in results asks for more than merging: at a threshold of 2 a pair merges
        // without being listed. The fast side therefore compares with the counted size, not with
        // the threshold.
        const int groupSize = game::CountedGroupSize(neighboursToMerge);
        for (int x = 0; x < size; ++x)
            for (int y = 0; y < size; ++y)
                for (const bool alongRow : {true, false})
                    for (int to = 0; to < size; ++to) {
                        // A signed distance: from x = 2 to cell 0 it is -2. Zero is no drag and is
                        // skipped.
                        const int cells = to - (alongRow ? x : y);
                        if (cells == 0) continue;
                        const ValueGrid after = game::AfterDrag(board, x, y, alongRow, cells);
                        // A drag changes only the cells of its own row or column, so a group it
                        // creates includes at least one of them, and this line is enough as a
                        // source of candidates.
                        std::vector<Vector2Int> line;
                        for (int k = 0; k < size; ++k)
                            line.push_back(alongRow ? Vector2Int{k, y} : Vector2Int{x, k});
                        const Vector2Int dragged = alongRow ? Vector2Int{to, y} : Vector2Int{x, to};
                        const bool fast =
                            game::LargestGroupAfterDrag(board, x, y, alongRow, cells) >= groupSize;
                        const bool byLine =
                            !game::SearchMerges(after, game::MoveCandidates(dragged, line), neighboursToMerge)
                                 .results.empty();
                        bool byValue = false;
                        // Each value is searched on the same board after the drag, not on one
                        // changed by an earlier value's merges. Once one search has listed a
                        // result, the || skips the rest.
                        for (const std::int64_t value : values)
                            byValue = byValue || !game::SearchMerges(
                                                      after, game::MoveCandidatesOfValue(after, line, value),
                                                      neighboursToMerge)
                                                      .results.empty();
                        ASSERT_EQ(fast, byLine) << "round " << round << ": " << x << "," << y
                                                << (alongRow ? " row " : " column ") << cells;
                        ASSERT_EQ(fast, byValue) << "round " << round << ": " << x << "," << y
                                                 << (alongRow ? " row " : " column ") << cells;
                        ++drags;
                        counted += fast;
                    }
    }
    // A 3 by 3 board gives 36 drags and a 4 by 4 board 96, together 3960 over 60 rounds, so more
    // than 198 must count. Without the two bounds, both sides could agree by answering the same
    // for every drag.
    EXPECT_GT(counted, drags / 20) << "the boards offer merging drags to compare";
    EXPECT_LT(counted, drags) << "and drags that merge nothing";
}

// The dragged piece lands on the target cell and each piece it passes shifts one cell back towards
// the start. In the first case the bottom row 2, 16, 128 becomes 16, 128, 2. All nine values
// differ, so one misplaced piece is enough to fail.
TEST(MergeMoves, ADragRotatesThePiecesItPasses) {
    // Columns left to right, each bottom to top.
    const ValueGrid board{{2, 4, 8}, {16, 32, 64}, {128, 256, 512}};
    struct Case {
        int x, y;
        bool alongRow;
        int cells;
        ValueGrid after;
    };
    const Case cases[] = {
        {0, 0, true, 2, {{16, 4, 8}, {128, 32, 64}, {2, 256, 512}}},    // right across the bottom row
        {2, 1, true, -1, {{2, 4, 8}, {16, 256, 64}, {128, 32, 512}}},   // one cell left
        {1, 2, false, -2, {{2, 4, 8}, {64, 16, 32}, {128, 256, 512}}},  // down the middle column
        {0, 1, false, 1, {{2, 8, 4}, {16, 32, 64}, {128, 256, 512}}},   // one cell up
        {0, 0, true, 3, board},                                         // past the edge: no move
        {1, 1, false, 0, board},
    };
    for (const auto& c : cases)
        EXPECT_EQ(game::AfterDrag(board, c.x, c.y, c.alongRow, c.cells), c.after)
            << c.x << "," << c.y << (c.alongRow ? " row " : " column ") << c.cells;
}

// The search scores drags without making the board after each: for every drag of every board
// (ragged ones, empty cells, one too big for the stack) it must answer what the made board answers.
TEST(MergeMoves, LargestGroupAfterADragIsThatOfTheBoardTheDragMakes) {
    // The second board has columns of 4, 2, 5 and 0 cells, so a row can run into columns too short
    // to have a cell in it.
    std::vector<ValueGrid> boards = {
        {{2, 2, 4}, {4, 2, 4}, {2, 4, 4}},
        {{2, 0, 2, 2}, {2, 2}, {4, 2, 2, 4, 2}, {}},
    };
    std::uint64_t state = 7;
    auto next = [&state] {
        // Unsigned arithmetic wraps by definition, so the boards are the same on every platform.
        // The shift leaves 31 bits, which keeps the result non-negative and the remainder below
        // within 0 to 2.
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<int>(state >> 33);
    };
    for (int size : {4, 5, 12}) {
        ValueGrid board(size, std::vector<std::int64_t>(size));
        for (auto& column : board)
            for (auto& value : column) value = std::int64_t{1} << (next() % 3);
        boards.push_back(board);
    }
    // The ranges reach outside the board on purpose: starts at -1 and past the last column, drags
    // of zero cells and drags over the edge. Where a drag changes nothing, the fast answer must be
    // the largest group of the board as it stands.
    for (const ValueGrid& board : boards)
        for (int x = -1; x <= static_cast<int>(board.size()); ++x)
            for (int y = -1; y <= 12; ++y)
                for (bool alongRow : {true, false})
                    for (int cells = -4; cells <= 4; ++cells)
                        ASSERT_EQ(game::LargestGroupAfterDrag(board, x, y, alongRow, cells),
                                  game::LargestGroup(game::AfterDrag(board, x, y, alongRow, cells)))
                            << board.size() << " columns: " << x << "," << y
                            << (alongRow ? " row " : " column ") << cells;
}

TEST(MergeMoves, LargestGroupCountsEdgeToEdgeNeighboursOnly) {
    EXPECT_EQ(game::LargestGroup({{2, 4, 2}, {4, 2, 4}, {2, 4, 2}}), 1) << "diagonals do not touch";
    // The 2s, the 8s and the 4s each form a group of three here, two of them bent round a corner.
    EXPECT_EQ(game::LargestGroup({{2, 2, 4}, {8, 2, 4}, {8, 8, 4}}), 3);
    EXPECT_EQ(game::LargestGroup({{2, 2, 2}, {2, 4, 2}, {2, 2, 2}}), 8) << "a ring round one piece";
    EXPECT_EQ(game::LargestGroup({{0, 0}, {0, 0}}), 0) << "empty cells make no group";
}

TEST(MergeMoves, AnyDragMakesMerge) {
    struct Case {
        ValueGrid board;
        int groupSize;
        bool expected;
        const char* why;
    };
    // On the first board, moving the corner 2 one cell right turns the bottom row 2, 4, 2 into 4,
    // 2, 2, and the centre 2 joins them to make three. The second and third cases share a board,
    // so only the group size asked for changes the answer.
    const Case cases[] = {
        {{{2, 4, 2}, {4, 2, 4}, {2, 4, 2}},
         3,
         true,
         "a corner 2 moved between the centre 2 and the next corner"},
        {{{2, 4, 8}, {4, 8, 2}, {8, 2, 4}}, 3, false, "equal values only on diagonals, never three"},
        {{{2, 4, 8}, {4, 8, 2}, {8, 2, 4}}, 2, true, "any swap lines up a pair"},
        {{{4, 16, 8, 4}, {8, 2, 16, 2}, {16, 8, 4, 16}, {2, 16, 8, 2}},
         3,
         true,
         "only drags of two cells or more line up three"},
        {{{2, 4}, {8, 16}}, 3, false, "no value twice"},
        {{}, 3, false, "no board"},
    };
    for (const auto& c : cases) EXPECT_EQ(game::AnyDragMakesMerge(c.board, c.groupSize), c.expected) << c.why;
}

TEST(MergeMoves, TheMergingDragFoundIsTheShortestAndMakesTheGroup) {
    struct Case {
        ValueGrid board;
        std::optional<game::Drag> expected;
        const char* why;
    };
    // The expected drag also pins the order among equally short ones. On the second board, row 1
    // reads 16, 2, 8, 16; moving its first piece two cells gives 2, 8, 16, 16, and the 16 below
    // the third cell completes the group.
    const Case cases[] = {
        {{{2, 4, 2}, {4, 2, 4}, {2, 4, 2}},
         game::Drag{0, 0, true, 1},
         "the first one-cell drag that lines up three"},
        {{{4, 16, 8, 4}, {8, 2, 16, 2}, {16, 8, 4, 16}, {2, 16, 8, 2}},
         game::Drag{0, 1, true, 2},
         "no one-cell drag merges, so the two-cell one"},
        {{{2, 4, 8}, {4, 8, 2}, {8, 2, 4}}, std::nullopt, "equal values only on diagonals"},
        {{}, std::nullopt, "no board"},
    };
    for (const auto& c : cases) {
        const std::optional<game::Drag> found = game::FindMergingDrag(c.board, 3);
        EXPECT_EQ(found, c.expected) << c.why;
        // EXPECT_EQ does not stop the loop on a mismatch, and two cases expect no drag, so the
        // result must be tested before it is read.
        if (found) {
            // Scores the board that the drag really makes, so the find is confirmed even if the
            // expected drag above is changed.
            EXPECT_GE(game::LargestGroup(
                          game::AfterDrag(c.board, found->x, found->y, found->alongRow, found->cells)),
                      3)
                << c.why;
        }
    }
}

}  // namespace
