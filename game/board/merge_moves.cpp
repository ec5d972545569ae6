#include "game/board/merge_moves.h"

#include "game/core/node_data.h"

#include <algorithm>
#include <utility>

#include "engine/core/small_buffer.h"

namespace game {

namespace {
int Height(const ValueGrid& grid, int x) {
    return x >= 0 && x < static_cast<int>(grid.size()) ? static_cast<int>(grid[x].size()) : 0;
}

bool Inside(const ValueGrid& grid, int x, int y) {
    return y >= 0 && y < Height(grid, x);
}
}  // namespace

ValueGrid AfterDrag(const ValueGrid& grid, int x, int y, bool alongRow, int cells) {
    const int toX = alongRow ? x + cells : x, toY = alongRow ? y : y + cells;
    if (cells == 0 || !Inside(grid, x, y) || !Inside(grid, toX, toY)) return grid;
    ValueGrid moved = grid;
    const int step = cells > 0 ? 1 : -1;
    // Each passed piece takes the cell before it; the dragged piece takes the last one.
    for (int i = 0; i != cells; i += step) {
        const int fromX = alongRow ? x + i + step : x, fromY = alongRow ? y : y + i + step;
        const int intoX = alongRow ? x + i : x, intoY = alongRow ? y : y + i;
        if (!Inside(grid, fromX, fromY) || !Inside(grid, intoX, intoY)) return grid;
        moved[intoX][intoY] = grid[fromX][fromY];
    }
    moved[toX][toY] = grid[x][y];
    return moved;
}

namespace {

// The largest group of a grid whose cell (x, y) holds valueAt(x, y), the grid giving only the shape.
// The cells are numbered column by column into one flat list, on the stack for boards of up to
// kOnStack cells: the built-in player and the deal check ask this for every drag of every move.
template <class ValueAt>
int LargestGroupOf(const ValueGrid& grid, ValueAt valueAt) {
    constexpr size_t kOnStack = 100;
    const int width = static_cast<int>(grid.size());
    engine::SmallBuffer<size_t, kOnStack + 1> firstCells(grid.size() + 1);
    size_t* const first = firstCells.data();  // each column's first cell
    first[0] = 0;
    for (int x = 0; x < width; ++x) first[x + 1] = first[x] + grid[x].size();
    const size_t cells = first[grid.size()];
    engine::SmallBuffer<char, kOnStack> seenCells(cells);
    char* const seen = seenCells.data();
    std::fill(seen, seen + cells, 0);
    struct Cell {
        int x, y;  // plain, so that the list is not cleared first
    };
    engine::SmallBuffer<Cell, kOnStack> pendingCells(cells);
    Cell* const pending = pendingCells.data();
    int largest = 0;
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < Height(grid, x); ++y) {
            if (seen[first[x] + y]) continue;
            const std::int64_t value = valueAt(x, y);
            // Pieces at the value cap merge no more.
            if (value == 0 || value >= kMaxNodeValue) continue;
            int size = 0;
            size_t count = 0;
            seen[first[x] + y] = 1;
            pending[count++] = {x, y};
            while (count > 0) {
                const auto [cx, cy] = pending[--count];
                ++size;
                const std::pair<int, int> around[] = {{cx - 1, cy}, {cx + 1, cy}, {cx, cy - 1}, {cx, cy + 1}};
                for (const auto& [nx, ny] : around)
                    if (Inside(grid, nx, ny) && !seen[first[nx] + ny] && valueAt(nx, ny) == value) {
                        seen[first[nx] + ny] = 1;
                        pending[count++] = {nx, ny};
                    }
            }
            largest = std::max(largest, size);
        }
    return largest;
}

}  // namespace

int LargestGroup(const ValueGrid& grid) {
    return LargestGroupOf(grid, [&grid](int x, int y) { return grid[x][y]; });
}

int LargestGroupAfterDrag(const ValueGrid& grid, int x, int y, bool alongRow, int cells) {
    const int toX = alongRow ? x + cells : x, toY = alongRow ? y : y + cells;
    bool moves = cells != 0 && Inside(grid, x, y) && Inside(grid, toX, toY);
    const int step = cells > 0 ? 1 : -1;
    for (int i = 0; moves && i != cells; i += step)
        moves = alongRow ? Inside(grid, x + i + step, y) : Inside(grid, x, y + i + step);
    if (!moves) return LargestGroup(grid);  // as AfterDrag leaves it
    const int length = cells * step;
    // A cell k steps along the drag from the start holds the piece one step further on; the last
    // holds the dragged piece.
    return LargestGroupOf(grid, [&](int cx, int cy) {
        const int along = alongRow ? cx - x : cy - y;
        const bool onLine = alongRow ? cy == y : cx == x;
        const int k = along * step;
        if (!onLine || k < 0 || k > length) return grid[cx][cy];
        if (k == length) return grid[x][y];
        return alongRow ? grid[cx + step][cy] : grid[cx][cy + step];
    });
}

std::optional<Drag> FindMergingDrag(const ValueGrid& grid, int groupSize) {
    int longest = static_cast<int>(grid.size()) - 1;
    for (const auto& column : grid) longest = std::max(longest, static_cast<int>(column.size()) - 1);
    // Shortest first: a hint of one cell is easier to follow than one across the board.
    for (int distance = 1; distance <= longest; ++distance)
        for (int x = 0; x < static_cast<int>(grid.size()); ++x)
            for (int y = 0; y < Height(grid, x); ++y) {
                if (grid[x][y] == 0) continue;
                for (const bool alongRow : {true, false})
                    for (const int cells : {-distance, distance}) {
                        const int toX = alongRow ? x + cells : x, toY = alongRow ? y : y + cells;
                        if (!Inside(grid, toX, toY)) continue;
                        if (LargestGroupAfterDrag(grid, x, y, alongRow, cells) >= groupSize)
                            return Drag{x, y, alongRow, cells};
                    }
            }
    return std::nullopt;
}

bool AnyDragMakesMerge(const ValueGrid& grid, int groupSize) {
    return FindMergingDrag(grid, groupSize).has_value();
}

}  // namespace game
