// What the board, the controls and the screens may ask of the game's flow above them: the game state,
// starting levels, giving up the board in play, and a few screen changes. The game manager
// answers (it runs the flow with the level manager and the themes); the layers below the flow reach
// it only through this.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "game/core/game_state.h"
#include "game/core/gui_screen_type.h"
#include "game/core/vector2_int.h"

namespace game {

class Board;
class GUIScreen;

// How the board in play is given up for a fresh one: the restart keeps the board's size and starts a
// fresh piece table (the values the board reached go with it); the board-size switch takes the other
// size and keeps the table, so the new board's pieces look as they did.
// Today's board is a restart whose fresh board is dealt from the day's seed.
struct BoardGiveUp {
    std::optional<Vector2Int> nextSize;  // none: the size of the board given up
    bool freshPieceTable = false;
    std::optional<std::uint64_t> seed;  // the random source starts again from it for the fresh board
    std::string daily;                  // that board is the day's board of this date (YYYY-MM-DD)
    static BoardGiveUp Restart() { return {std::nullopt, true, std::nullopt, {}}; }
    static BoardGiveUp SwitchTo(Vector2Int size) { return {size, false, std::nullopt, {}}; }
    static BoardGiveUp Daily(std::uint64_t seed, std::string date) {
        return {std::nullopt, true, seed, std::move(date)};
    }
};

class LevelFlow {
public:
    virtual game::GameState GameState() const = 0;
    virtual void StartLevel() = 0;
    virtual void StartNextLevel() = 0;
    // The one way a board is given up (the HUD's restart, the board-size switch): its score counts
    // towards the best score, the record is saved without the board, and a fresh board starts; the
    // player's level, experience and settings stay.
    virtual void GiveUpBoard(const BoardGiveUp& how) = 0;
    // The board the level manager built for the level in play (none between levels).
    virtual Board* LevelBoard() const = 0;
    // Whether that board is the saved one taken up again (a relaunch, a reload) rather than a fresh one.
    virtual bool LevelBoardRestored() const = 0;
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
