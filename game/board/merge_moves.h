// The merge rule on a board of values, the one the check cycle applies and the hint, the built-in
// player and the deal check ask: which equal pieces form a group (edge to edge, never diagonally),
// which piece receives it, in which order a search takes its groups, how big a group must be to merge
// (NeightboursToMerge) and to count, and which drags make a group that counts.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "game/core/vector2_int.h"

namespace game {

// A pair may merge (with groups of two configured) but only three or more count as a merge.
inline constexpr int kSmallestCountedGroup = 3;

// The smallest group that both merges and counts, with groups of `neighboursToMerge` merging.
int CountedGroupSize(int neighboursToMerge);

// Columns left to right, each bottom to top; 0 = an empty cell (never part of a group).
using ValueGrid = std::vector<std::vector<std::int64_t>>;

// --- one search -------------------------------------------------------------------------------------

// One candidate's turn in a search: the cells its piece reaches through equal neighbours, depth first
// (left, right, top, bottom, each neighbour followed as soon as it is met), without itself and without
// any cell an earlier turn of the search reached. A piece at the value cap reaches nothing.
struct GroupStep {
    Vector2Int receiver;            // the candidate's cell; its piece receives the group when it merges
    std::vector<Vector2Int> group;  // in the order the pieces fly in
    bool merges = false;            // the group has at least NeightboursToMerge pieces with its receiver
    bool operator==(const GroupStep&) const = default;
};

struct MergeSearch {
    // A turn for every candidate on the board that no earlier turn reached, in candidate order.
    std::vector<GroupStep> steps;
    // The size (without the receiver) of every group that merges and counts, in merge order.
    std::vector<int> results;
    // Some group merged, counted or not.
    bool mergedAny = false;
};

// Every candidate takes a turn in order; what a turn reaches is taken for the rest of the search, so
// a group merges once, into the first of its candidates. Candidates off the board are passed over.
MergeSearch SearchMerges(const ValueGrid& grid, const std::vector<Vector2Int>& candidates,
                         int neighboursToMerge);

// The candidates of the three searches. A move's line is its cells in line order (left to right,
// bottom to top).
// The move check: the dragged piece first, so that a group it is in merges into it, then the line.
std::vector<Vector2Int> MoveCandidates(std::optional<Vector2Int> dragged,
                                       const std::vector<Vector2Int>& line);
// The move check value by value (CheckBoardFromLowerToHigher): the line's pieces of one value.
std::vector<Vector2Int> MoveCandidatesOfValue(const ValueGrid& grid, const std::vector<Vector2Int>& line,
                                              std::int64_t value);
// The check after a refill: every piece of one value, column by column from the left, each column
// bottom to top.
std::vector<Vector2Int> WholeBoardCandidates(const ValueGrid& grid, std::int64_t value);

// --- drags --------------------------------------------------------------------------------------------

// The board after dragging the piece at (x, y) by `cells` (negative: left or down) along a row
// (`alongRow`) or a column: the piece lands `cells` away and every piece it passed moves one cell
// back towards where it started. Off the board the grid is returned unchanged.
ValueGrid AfterDrag(const ValueGrid& grid, int x, int y, bool alongRow, int cells);

// The size of the largest group of equal, edge-to-edge neighbouring pieces.
int LargestGroup(const ValueGrid& grid);
// LargestGroup(AfterDrag(grid, x, y, alongRow, cells)), without making the grid after the drag.
int LargestGroupAfterDrag(const ValueGrid& grid, int x, int y, bool alongRow, int cells);

// One drag: the piece at (x, y) moved `cells` along its row (`alongRow`) or its column.
struct Drag {
    int x = 0, y = 0;
    bool alongRow = true;
    int cells = 0;
    bool operator==(const Drag&) const = default;
};

// A drag that makes a group of at least `groupSize` pieces, the shortest there is (ties: the piece
// nearest the bottom-left, a row before a column, left or down before right or up); none when no
// drag does. On a board at rest, with `groupSize` = CountedGroupSize, these are the drags whose move
// check counts a merge at once.
std::optional<Drag> FindMergingDrag(const ValueGrid& grid, int groupSize);

// True when some drag makes a group of at least `groupSize` pieces.
bool AnyDragMakesMerge(const ValueGrid& grid, int groupSize);

}  // namespace game
