#include "game/persistence/level_progress.h"

#include "game/flow/gameplay_configuration.h"

namespace game {

Vector2Int LevelProgress::GetSavedBoardSize() {
    return GameplayConfiguration::instance().BoardSize;
}

}  // namespace game
