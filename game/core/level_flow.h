// What the board, the controls and the screens may ask of the game's flow above them: the game state,
// starting levels, the board size of the next level, and a few screen changes. The game manager
// answers (it runs the flow with the level manager and the themes); the layers below the flow reach
// it only through this.
#pragma once

#include "game/core/game_state.h"
#include "game/core/gui_screen_type.h"

namespace game {

class Board;
class GUIScreen;

class LevelFlow {
public:
    virtual game::GameState GameState() const = 0;
    virtual void StartLevel() = 0;
    virtual void StartNextLevel() = 0;
    // The HUD's restart: a fresh board of the same size; the player's level and settings stay.
    virtual void RestartBoard() = 0;
    // The board the level manager built for the level in play (none between levels).
    virtual Board* LevelBoard() const = 0;
    // The size of the boards the next levels are built with.
    virtual void SetBoardSize(int columns, int slots) = 0;
    // The HUD of the current theme.
    virtual GUIScreen* GameplayScreen() const = 0;
    // Opens a screen in front (the reshuffle notice when the board has no move left).
    virtual void OpenScreen(GUIScreenType type) = 0;
    // The current theme's materials and sprite on the line and location markers.
    virtual void SetMaterialsAndSpriteForMotive() = 0;

protected:
    ~LevelFlow() = default;
};

}  // namespace game
