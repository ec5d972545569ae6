// The running level's numbers that the board, its pieces and the node-data table share with the
// rules above them: the board in play, lives, score, combo counter, the known piece values, the
// node-data table's generator state and the drawing-order counter. The gameplay manager is this
// state plus the rules that change it; the board layer sees only this part.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/ref.h"

namespace engine {
class Renderer;
}

namespace game {

class Board;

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

    // The next drawing order for a piece brought to the front; wraps to 0 past the largest.
    int GetNextSortingLayer();
    Board* GetBoard() const { return currentBoard.Get(); }
    void AddScore(int exp) { CurrentScore += exp; }
    // A check routine is running: the board is not settled until it ends.
    virtual bool IsCheckRunning() const = 0;

protected:
    ~LevelState() = default;
};

}  // namespace game
