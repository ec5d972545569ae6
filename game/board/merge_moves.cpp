#include "game/board/merge_moves.h"

#include <algorithm>
#include <utility>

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

int LargestGroup(const ValueGrid& grid) {
    std::vector<std::vector<bool>> seen(grid.size());
    for (size_t x = 0; x < grid.size(); ++x) seen[x].assign(grid[x].size(), false);
    int largest = 0;
    std::vector<std::pair<int, int>> pending;
    for (int x = 0; x < static_cast<int>(grid.size()); ++x)
        for (int y = 0; y < Height(grid, x); ++y) {
            if (seen[x][y] || grid[x][y] == 0) continue;
            const std::int64_t value = grid[x][y];
            int size = 0;
            seen[x][y] = true;
            pending.assign(1, {x, y});
            while (!pending.empty()) {
                const auto [cx, cy] = pending.back();
                pending.pop_back();
                ++size;
                const std::pair<int, int> around[] = {{cx - 1, cy}, {cx + 1, cy}, {cx, cy - 1}, {cx, cy + 1}};
                for (const auto& [nx, ny] : around)
                    if (Inside(grid, nx, ny) && !seen[nx][ny] && grid[nx][ny] == value) {
                        seen[nx][ny] = true;
                        pending.push_back({nx, ny});
                    }
            }
            largest = std::max(largest, size);
        }
    return largest;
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
                        if (LargestGroup(AfterDrag(grid, x, y, alongRow, cells)) >= groupSize)
                            return Drag{x, y, alongRow, cells};
                    }
            }
    return std::nullopt;
}

bool AnyDragMakesMerge(const ValueGrid& grid, int groupSize) {
    return FindMergingDrag(grid, groupSize).has_value();
}

}  // namespace game
