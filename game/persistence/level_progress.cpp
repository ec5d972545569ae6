#include "game/persistence/level_progress.h"

#include "game/config/gameplay_configuration.h"

namespace game {

Vector2Int LevelProgress::GetSavedBoardSize() const {
    // A 4x4 snapshot laid on a 3x3 board would lose its last seven pieces.
    if (LevelSize == 3 || LevelSize == 4) return {LevelSize, LevelSize};
    return GameplayConfiguration::instance().BoardSize;
}

}  // namespace game
