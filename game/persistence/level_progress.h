// The snapshot of an unfinished level, kept in the player record so the next start can restore it.
#pragma once

#include <cstdint>
#include <vector>

#include "game/core/node_data.h"
#include "game/core/vector2_int.h"

namespace game {

struct LevelProgress {
    // The board's column count at save time; 0 in files of older builds.
    std::int32_t LevelSize = 0;
    // One value per slot, columns in order and slot 0 first within a column; 0 for a slot that held
    // no settled piece when the snapshot was taken.
    std::vector<std::int64_t> Nodes;
    std::int32_t ExtraMoves = 0;
    std::int32_t CurrentScore = 0;
    std::vector<NodeData> NodesData;
    std::vector<std::int64_t> PossibleNodes;
    std::vector<std::int64_t> MonitoredNumbers;

    // The size a snapshot is restored on: its own size when it names 3 or 4 columns, else (older
    // files) `configuredSize`, the gameplay configuration's board size.
    Vector2Int GetSavedBoardSize(Vector2Int configuredSize) const;
    // Every field at its default: what a file's `{}` says, the same as null (no snapshot).
    bool IsEmpty() const {
        return LevelSize == 0 && Nodes.empty() && ExtraMoves == 0 && CurrentScore == 0 && NodesData.empty() &&
               PossibleNodes.empty() && MonitoredNumbers.empty();
    }
};

}  // namespace game
