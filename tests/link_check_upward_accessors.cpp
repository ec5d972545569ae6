// The calls the lower game layers still make up into the flow (and the board into the rules): the
// player record, the node-data table, the flow's actions and the level's numbers, each declared in a
// lower layer and defined in a higher one. A layer's link check finds them here instead, so any other
// call that reaches up still fails to link. They go when the scene hands its parts a context instead.
#include <cstdlib>

#include "game/board/level_state.h"
#include "game/board/node_data_table.h"
#include "game/core/level_flow.h"
#include "game/persistence/player_progress.h"

namespace game {

PlayerProgress& PlayerRecord() {
    std::abort();
}

NodeDataTable& NodeTable() {
    std::abort();
}

LevelFlow& GameFlow() {
    std::abort();
}

// The rules define it (the gameplay manager); only the board's check needs it here.
#ifndef MERGELINE_LINK_CHECK_ABOVE_RULES
LevelState& PlayingLevel() {
    std::abort();
}
#endif

}  // namespace game
