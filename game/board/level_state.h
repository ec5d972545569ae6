// The running level's numbers that the board, its pieces and the node-data table share with the
// rules above them: the board in play, lives, score, combo counter, the known piece values, the
// node-data table's generator state, the drawing-order counter and the last rules step's outcome. The
// gameplay manager is this state plus the rules that change it; the board layer sees only this part.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/ref.h"

namespace engine {
class Renderer;
}

namespace game {

class Board;

// What one step of the level's rules changed (`LevelRules`): kept in the level state, where the HUD
// reads it when it hears the step's event, so the HUD shows the step without deciding anything.
struct ScoreChange {
    int points = 0;            // added to the score by this step
    int chain = 0;             // at a chain's end: how many merges it counted
    int experience = 0;        // added to the bar by this step
    int experienceTotal = 0;   // the bar with it, before a level-up takes the need off
    int levelUpAt = 0;         // the need of the player level the experience was earned at
    bool levelUp = false;      // the player went up one level
    bool unlocked4x4 = false;  // ... and that opened the 4x4 board
    bool tutorialWon = false;  // the first counted merge of a tutorial board
    bool newBest = false;      // the score passed the best for the first time in this record
};

class LevelState {
public:
    engine::Ref<Board> currentBoard;
    engine::Ref<engine::Renderer> backgroundRenderer;  // the play-field background, set by the scene
    bool fillingDuringGameplay = false;                // false until a board has had its first random fill
    int nodeSortingLayer = 0;
    int maxNodeSortingLayer = 32767;
    int globalCombo = -1;  // -1 while no combo runs
    // Moves that may merge nothing before the level is lost (the design calls them lives).
    int extraMoves = 3;
    int CurrentScore = 0;
    std::vector<std::int64_t> ascendingNodeTypes;
    std::int64_t currentHighestNode = 2;  // the value the next node-data record carries
    int currentMaterial = 0;              // index into the current theme's piece materials
    ScoreChange lastScoreChange;          // the last rules step's outcome, for the HUD
    bool tutorialWinSent = false;         // this board's tutorial win has been declared

    // The next drawing order for a piece brought to the front; wraps to 0 past the largest.
    int GetNextSortingLayer();
    Board* GetBoard() const { return currentBoard.Get(); }
    // A check routine is running: the board is not settled until it ends.
    virtual bool IsCheckRunning() const = 0;

protected:
    ~LevelState() = default;
};

}  // namespace game
