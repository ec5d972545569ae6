/*
 * Hands out rising drawing orders that wrap: 32766, 32767, then 0.
 */
#include "game/board/level_state.h"

namespace game {

int LevelState::GetNextSortingLayer() {
    int next = nodeSortingLayer + 1;
    if (next > maxNodeSortingLayer) next = 0;
    nodeSortingLayer = next;
    return next;
}

}  // namespace game
