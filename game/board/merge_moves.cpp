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

int CountedGroupSize(int neighboursToMerge) {
    return std::max(kSmallestCountedGroup, neighboursToMerge);
}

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

constexpr size_t kOnStack = 100;

// Groups of one grid, walked one after the other: what a walk reaches stays marked for the next. The
// cells are numbered column by column into one flat list, the marks and the walk's pending cells on
// the stack for boards of up to kOnStack cells: the built-in player and the deal check walk the groups
// of every drag of every move.
class GroupWalker {
public:
    explicit GroupWalker(const ValueGrid& grid)
        : grid(grid),
          firstCells(grid.size() + 1),
          seenCells(CountCells(grid)),
          pendingVisits(seenCells.size()) {
        size_t* const first = firstCells.data();  // each column's first cell
        first[0] = 0;
        for (size_t x = 0; x < grid.size(); ++x) first[x + 1] = first[x] + grid[x].size();
        std::fill(seenCells.begin(), seenCells.end(), 0);
    }
    bool Seen(int x, int y) { return seenCells[firstCells[x] + y] != 0; }
    void Mark(int x, int y) { seenCells[firstCells[x] + y] = 1; }

    // The group of the marked piece at (x, y), whose cell (cx, cy) holds valueAt(cx, cy), the grid
    // giving only the shape: every unmarked cell of the start's value reachable through edge-to-edge
    // neighbours, depth first — left, right, top, bottom, each neighbour marked and followed as soon
    // as it is met — handed to reached(cx, cy) in that order. An empty start reaches nothing.
    template <class ValueAt, class Reached>
    void Walk(ValueAt valueAt, int x, int y, Reached reached) {
        const std::int64_t value = valueAt(x, y);
        if (value == 0) return;
        static constexpr int kAround[4][2] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}};
        Visit* const pending = pendingVisits.data();
        size_t count = 0;
        pending[count++] = {x, y, 0};
        while (count > 0) {
            Visit& at = pending[count - 1];
            bool deeper = false;
            while (at.next < 4 && !deeper) {
                const int nx = at.x + kAround[at.next][0], ny = at.y + kAround[at.next][1];
                ++at.next;
                if (!Inside(grid, nx, ny) || Seen(nx, ny) || valueAt(nx, ny) != value) continue;
                Mark(nx, ny);
                reached(nx, ny);
                pending[count++] = {nx, ny, 0};
                deeper = true;
            }
            if (!deeper) --count;
        }
    }

private:
    struct Visit {
        int x, y, next;  // plain, so that the list is not cleared first
    };
    static size_t CountCells(const ValueGrid& grid) {
        size_t cells = 0;
        for (const auto& column : grid) cells += column.size();
        return cells;
    }
    const ValueGrid& grid;
    engine::SmallBuffer<size_t, kOnStack + 1> firstCells;
    engine::SmallBuffer<char, kOnStack> seenCells;
    engine::SmallBuffer<Visit, kOnStack> pendingVisits;
};

// The largest group of a grid whose cell (x, y) holds valueAt(x, y).
template <class ValueAt>
int LargestGroupOf(const ValueGrid& grid, ValueAt valueAt) {
    GroupWalker walker(grid);
    int largest = 0;
    for (int x = 0; x < static_cast<int>(grid.size()); ++x)
        for (int y = 0; y < Height(grid, x); ++y) {
            if (walker.Seen(x, y)) continue;
            const std::int64_t value = valueAt(x, y);
            // Pieces at the value cap merge no more.
            if (value == 0 || value >= kMaxNodeValue) continue;
            walker.Mark(x, y);
            int size = 1;
            walker.Walk(valueAt, x, y, [&size](int, int) { ++size; });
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

MergeSearch SearchMerges(const ValueGrid& grid, const std::vector<Vector2Int>& candidates,
                         int neighboursToMerge) {
    MergeSearch search;
    GroupWalker walker(grid);
    const auto valueAt = [&grid](int x, int y) { return grid[x][y]; };
    for (const Vector2Int cell : candidates) {
        if (!Inside(grid, cell.x, cell.y) || walker.Seen(cell.x, cell.y)) continue;
        walker.Mark(cell.x, cell.y);
        GroupStep& step = search.steps.emplace_back();
        step.receiver = cell;
        const std::int64_t value = grid[cell.x][cell.y];
        // Pieces at the value cap merge no more: a merge of them would make more of the same.
        if (value >= kMaxNodeValue) continue;
        walker.Walk(valueAt, cell.x, cell.y, [&step](int x, int y) { step.group.push_back({x, y}); });
        const int size = static_cast<int>(step.group.size());
        step.merges = value != 0 && size >= neighboursToMerge - 1;
        if (!step.merges) continue;
        search.mergedAny = search.mergedAny || size > 0;
        if (size >= kSmallestCountedGroup - 1) search.results.push_back(size);
    }
    return search;
}

std::vector<Vector2Int> MoveCandidates(std::optional<Vector2Int> dragged,
                                       const std::vector<Vector2Int>& line) {
    std::vector<Vector2Int> candidates;
    if (dragged) candidates.push_back(*dragged);
    candidates.insert(candidates.end(), line.begin(), line.end());
    return candidates;
}

std::vector<Vector2Int> MoveCandidatesOfValue(const ValueGrid& grid, const std::vector<Vector2Int>& line,
                                              std::int64_t value) {
    std::vector<Vector2Int> candidates;
    for (const Vector2Int cell : line)
        if (Inside(grid, cell.x, cell.y) && grid[cell.x][cell.y] == value) candidates.push_back(cell);
    return candidates;
}

std::vector<Vector2Int> WholeBoardCandidates(const ValueGrid& grid, std::int64_t value) {
    std::vector<Vector2Int> candidates;
    for (int x = 0; x < static_cast<int>(grid.size()); ++x)
        for (int y = 0; y < Height(grid, x); ++y)
            if (grid[x][y] == value) candidates.push_back({x, y});
    return candidates;
}

}  // namespace game
