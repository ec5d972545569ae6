#include "game/persistence/level_progress.h"

namespace game {

Vector2Int LevelProgress::GetSavedBoardSize(Vector2Int configuredSize) const {
    // A 4x4 snapshot laid on a 3x3 board would lose its last seven pieces.
    if (LevelSize == 3 || LevelSize == 4) return {LevelSize, LevelSize};
    return configuredSize;
}

}  // namespace game
