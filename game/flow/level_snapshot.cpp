#include "game/flow/level_snapshot.h"

#include "game/board/board.h"
#include "game/board/board_column.h"
#include "game/board/board_slot.h"
#include "game/board/node.h"
#include "game/flow/game_manager.h"
#include "game/gameplay/gameplay_manager.h"

namespace game {
namespace {

// 0 keeps the place of a slot that holds no settled piece, so the other values stay in their slots.
std::int64_t SavedValue(const BoardSlot* slot) {
    const Node* node = slot ? slot->CurrentNode.Get() : nullptr;
    // A piece flying into a merge is already gone from play and must not come back as a free piece.
    if (!node || node->flyingIntoMerge) return 0;
    return node->Value();
}

}  // namespace

std::optional<LevelProgress> TakeLevelSnapshot(const Board* board) {
    if (!board) return std::nullopt;
    const GameplayManager* gameplay = GameplayManager::instance();
    LevelProgress snapshot;
    snapshot.LevelSize = board->ColumnCount();
    snapshot.ExtraMoves = gameplay->extraMoves;
    snapshot.CurrentScore = gameplay->CurrentScore;
    for (const auto& record : GameManager::instance()->nodeDataTable.NodesData)
        if (record) snapshot.NodesData.push_back(*record);
    snapshot.PossibleNodes = board->currentPossibleNodes;
    snapshot.MonitoredNumbers = board->numbersMonitored;
    for (const auto& columnRef : board->BoardColumns) {
        const BoardColumn* column = columnRef.Get();
        if (!column) continue;
        for (const auto& slot : column->BoardSlots) snapshot.Nodes.push_back(SavedValue(slot.Get()));
    }
    return snapshot;
}

}  // namespace game
