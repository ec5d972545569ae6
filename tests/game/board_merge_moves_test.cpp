// The move search behind a fresh deal: what a drag does to the values, how big a group is, and
// whether any drag at all makes a group that counts.
#include <gtest/gtest.h>

#include "game/board/merge_moves.h"

using game::ValueGrid;

namespace {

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
    std::vector<ValueGrid> boards = {
        {{2, 2, 4}, {4, 2, 4}, {2, 4, 4}},
        {{2, 0, 2, 2}, {2, 2}, {4, 2, 2, 4, 2}, {}},
    };
    std::uint64_t state = 7;
    auto next = [&state] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<int>(state >> 33);
    };
    for (int size : {4, 5, 12}) {
        ValueGrid board(size, std::vector<std::int64_t>(size));
        for (auto& column : board)
            for (auto& value : column) value = std::int64_t{1} << (next() % 3);
        boards.push_back(board);
    }
    for (const ValueGrid& board : boards)
        for (int x = -1; x <= static_cast<int>(board.size()); ++x)
            for (int y = -1; y <= 12; ++y)
                for (bool alongRow : {true, false})
                    for (int cells = -4; cells <= 4; ++cells)
                        ASSERT_EQ(game::LargestGroupAfterDrag(board, x, y, alongRow, cells),
                                  game::LargestGroup(game::AfterDrag(board, x, y, alongRow, cells)))
                            << board.size() << " columns: " << x << "," << y << (alongRow ? " row " : " column ")
                            << cells;
}

TEST(MergeMoves, LargestGroupCountsEdgeToEdgeNeighboursOnly) {
    EXPECT_EQ(game::LargestGroup({{2, 4, 2}, {4, 2, 4}, {2, 4, 2}}), 1) << "diagonals do not touch";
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
        if (found) {
            EXPECT_GE(game::LargestGroup(
                          game::AfterDrag(c.board, found->x, found->y, found->alongRow, found->cells)),
                      3)
                << c.why;
        }
    }
}

}  // namespace
