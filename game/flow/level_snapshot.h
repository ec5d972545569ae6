// The snapshot of the running level that the save file keeps: the board's values column by column,
// its spawn pool and monitored values, the node-data table, the lives and the score.
#pragma once

#include <optional>

#include "game/persistence/level_progress.h"

namespace game {

class Board;

// None when no board is in play.
std::optional<LevelProgress> TakeLevelSnapshot(const Board* board);

}  // namespace game
