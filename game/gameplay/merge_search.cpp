// The merge searches on the scene's board: the board's values and the search's candidates go to the
// merge rule (game/board/merge_moves), and what it answers is applied to the pieces — each group's
// pieces fly into its receiver, which rises one value step, group after group in the rule's order.
#include <optional>
#include <vector>

#include "engine/events/event_bus.h"
#include "game/board/board.h"
#include "game/board/board_slot.h"
#include "game/board/merge_moves.h"
#include "game/board/node.h"
#include "game/config/gameplay_configuration.h"
#include "game/core/game_context.h"
#include "game/core/message.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/input/input_data.h"

namespace game {

namespace {
// The board cell of a piece, when the piece stands in one of the board's own slots.
std::optional<Vector2Int> CellOf(const Board& board, const Node* node) {
    const BoardSlot* slot = node ? node->CurrentBoardSlot.Get() : nullptr;
    if (!slot || board.SlotAt(slot->BoardCoord.x, slot->BoardCoord.y) != slot) return std::nullopt;
    return slot->BoardCoord;
}

// The cells of a move's line that hold a piece, in line order.
std::vector<Vector2Int> LineCells(const Board& board, const InputData& record) {
    std::vector<Vector2Int> line;
    for (const auto& ref : record.movingNodes)
        if (const std::optional<Vector2Int> cell = CellOf(board, ref.Get())) line.push_back(*cell);
    return line;
}
}  // namespace

std::vector<int> GameplayManager::ApplySearch(const Board& board, const MergeSearch& search) {
    const auto slotsOf = [&board](const std::vector<Vector2Int>& cells) {
        std::vector<BoardSlot*> slots;
        for (const Vector2Int cell : cells) slots.push_back(board.SlotAt(cell.x, cell.y));
        return slots;
    };
    for (const GroupStep& step : search.steps) {
        BoardSlot* receiver = board.SlotAt(step.receiver.x, step.receiver.y);
        const std::vector<BoardSlot*> group = slotsOf(step.group);
        receiver->WasCheckedForSelection = true;
        for (BoardSlot* slot : group) slot->WasCheckedForSelection = true;
        // Read while the group merges: the receiver's new value is announced with it.
        allConnectedNodes.assign(group.begin(), group.end());
        if (step.merges) receiver->MergeNodesToMe(group);
    }
    lastSearchMerged = search.mergedAny;
    engine::Bus().Broadcast(Message::OnDeselectAllBoardSlots);
    return search.results;
}

std::vector<int> GameplayManager::FindMerges(const InputData& record) {
    Board* board = currentBoard.Get();
    if (!board) return SearchWithoutBoard();
    const ValueGrid grid = board->Values();
    const std::vector<Vector2Int> candidates =
        MoveCandidates(CellOf(*board, record.nodeToMove.Get()), LineCells(*board, record));
    return ApplySearch(
        *board, SearchMerges(grid, candidates, GameContext::Of(*this).GameplayConfig().NeightboursToMerge));
}

std::vector<int> GameplayManager::FindMergesForNodeType(const InputData& record, std::int64_t nodeType) {
    Board* board = currentBoard.Get();
    if (!board) return SearchWithoutBoard();
    const ValueGrid grid = board->Values();
    const std::vector<Vector2Int> candidates =
        MoveCandidatesOfValue(grid, LineCells(*board, record), nodeType);
    return ApplySearch(
        *board, SearchMerges(grid, candidates, GameContext::Of(*this).GameplayConfig().NeightboursToMerge));
}

std::vector<int> GameplayManager::FindMergesInWholeBoard(std::int64_t nodeType) {
    Board* board = currentBoard.Get();
    if (!board) return SearchWithoutBoard();
    const ValueGrid grid = board->Values();
    return ApplySearch(*board, SearchMerges(grid, WholeBoardCandidates(grid, nodeType),
                                            GameContext::Of(*this).GameplayConfig().NeightboursToMerge));
}

std::vector<int> GameplayManager::SearchWithoutBoard() {
    lastSearchMerged = false;
    engine::Bus().Broadcast(Message::OnDeselectAllBoardSlots);
    return {};
}

}  // namespace game
