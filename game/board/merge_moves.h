// Whether a board of values offers the player a move that merges: a drag of one piece along its row
// or its column, by any distance, after which a group of equal pieces large enough to count touches
// edge to edge. Used to keep a fresh deal from starting without such a move.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace game {

// A pair may merge (with groups of two configured) but only three or more count as a merge.
inline constexpr int kSmallestCountedGroup = 3;

// Columns left to right, each bottom to top; 0 = an empty cell (never part of a group).
using ValueGrid = std::vector<std::vector<std::int64_t>>;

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
// drag does.
std::optional<Drag> FindMergingDrag(const ValueGrid& grid, int groupSize);

// True when some drag makes a group of at least `groupSize` pieces.
bool AnyDragMakesMerge(const ValueGrid& grid, int groupSize);

}  // namespace game
