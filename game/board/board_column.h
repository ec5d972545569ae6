// One column of the board: its slots from the bottom up and its x coordinate.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace game {

class BoardSlot;

class BoardColumn : public engine::Behaviour<BoardColumn> {
public:
    std::vector<engine::Ref<BoardSlot>> BoardSlots;  // index = row
    int ColumnCoordX = 0;

    void RemapRefs(const engine::RefRemap& remap) override { remap(BoardSlots); }

    // Coordinate, place (the cell spacing times the column) and name.
    void SetupColumn(int col);
    // The first slot at startRow or above that holds a piece, or none.
    BoardSlot* GetFirstTakenBoardSlotUp(int startRow) const;
};

}  // namespace game
