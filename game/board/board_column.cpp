/*
 * Places and names one column of slots and finds pieces in it.
 */
#include "game/board/board_column.h"

#include <string>

#include "game/board/board_slot.h"
#include "game/config/gameplay_configuration.h"
#include "game/core/game_context.h"

namespace game {

// The position is relative to the parent: with a spacing of 1.5, column 2 sits at x = 3.
void BoardColumn::SetupColumn(int col) {
    ColumnCoordX = col;
    GetTransform().localPosition = {GameContext::Of(*this).GameplayConfig().GridSize.x * col, 0, 0};
    Object().name = "BoardColumn_" + std::to_string(col);
}

// A negative startRow starts at row 0; one past the top finds nothing.
BoardSlot* BoardColumn::GetFirstTakenBoardSlotUp(int startRow) const {
    for (int row = startRow < 0 ? 0 : startRow; row < static_cast<int>(BoardSlots.size()); ++row)
        if (BoardSlot* slot = BoardSlots[row].Get(); slot && slot->CurrentNode) return slot;
    return nullptr;
}

}  // namespace game
