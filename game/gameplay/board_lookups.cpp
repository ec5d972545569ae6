// The gameplay manager's look-ups on the current board: a slot's row and column, slots by coordinates
// and by name, and the board's size.
#include "engine/core/scene.h"
#include "game/board/board.h"
#include "game/board/board_column.h"
#include "game/board/board_slot.h"
#include "game/board/node.h"
#include "game/core/game_context.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/gameplay/level_rules.h"
#include "game/persistence/player_progress.h"

namespace game {

// Outside the tutorial the result has one entry per column, so its index is the x coordinate, with
// a null reference for an empty or absent cell. In the tutorial only linked cells are listed, so
// the index need not match x.
std::vector<engine::Ref<Node>> GameplayManager::GetMyRow(BoardSlot* slot) const {
    std::vector<engine::Ref<Node>> row;
    Board* board = currentBoard.Get();
    if (!slot || !board) return row;
    if (!LevelRules::InTutorial(GameContext::Of(*this).Record())) {
        for (int x = 0; x < board->ColumnCount(); ++x) {
            BoardSlot* cell = board->SlotAt(x, slot->BoardCoord.y);
            row.emplace_back(cell ? cell->CurrentNode.Get() : nullptr);
        }
        return row;
    }
    // Tutorial boards come as authored, so the row is found through the cells' own links.
    BoardSlot* cell = slot;
    // Goes at most x steps left and stops early at a missing link. From x = 2 with both links
    // present it reaches the row's first cell.
    for (int i = 0; i < slot->BoardCoord.x && cell->LeftBoardSlot; ++i) cell = cell->LeftBoardSlot.Get();
    row.emplace_back(cell->CurrentNode.Get());
    // Bounded by the column count, so links that form a ring cannot hang it. Past the last link
    // the remaining turns add nothing.
    for (int i = 0; i < board->ColumnCount(); ++i)
        if (BoardSlot* right = cell->RightBoardSlot.Get()) {
            cell = right;
            row.emplace_back(cell->CurrentNode.Get());
        }
    return row;
}

// Uses this column's own row count, and the index in the result is y, with null references for
// empty cells.
std::vector<engine::Ref<Node>> GameplayManager::GetMyColumn(BoardSlot* slot) const {
    std::vector<engine::Ref<Node>> column;
    Board* board = currentBoard.Get();
    if (!slot || !board) return column;
    const int x = slot->BoardCoord.x;
    for (int y = 0; y < board->RowCount(x); ++y) {
        BoardSlot* cell = board->SlotAt(x, y);
        column.emplace_back(cell ? cell->CurrentNode.Get() : nullptr);
    }
    return column;
}

// y is checked against the height of column 0 whichever column is asked for.
BoardSlot* GameplayManager::GetSlotOnIndex(int x, int y) const {
    Board* board = currentBoard.Get();
    if (!board || x < 0 || y < 0 || x >= board->ColumnCount() || y >= board->RowCount(0)) return nullptr;
    return board->SlotAt(x, y);
}

// Searches the scene by object name, not the current board, and gives null when the scene or the
// object is not found.
BoardSlot* GameplayManager::GetSlotOnNameTutorial(const std::string& name) const {
    engine::Scene* scene = GetScene();
    engine::SceneObject* object = scene ? scene->Find(name) : nullptr;
    return object ? object->GetComponent<BoardSlot>() : nullptr;
}

// The row count is that of column 0; without a board the result is a default-built vector.
Vector2Int GameplayManager::GetBoardSize() const {
    Board* board = currentBoard.Get();
    if (!board) return {};
    return {board->ColumnCount(), board->RowCount(0)};
}

}  // namespace game
