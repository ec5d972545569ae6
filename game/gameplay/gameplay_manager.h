// The running level's numbers that many parts share: the board, lives, score, combo counter, the
// known piece values and the generator state of the node-data table, and the drawing-order counter.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/ref.h"
#include "engine/math/vec.h"
#include "game/flow/singleton_behaviour.h"

namespace engine {
class Renderer;
}

namespace game {

class Board;
class BoardSlot;
class LineVisuals;
struct NodeData;

class GameplayManager : public SingletonBehaviour<GameplayManager> {
public:
    engine::Ref<Board> currentBoard;
    engine::Ref<engine::Renderer> backgroundRenderer;  // the play-field background, set by the scene
    engine::Vec2 UserNodesOffset{0.5f, -1.25f};
    bool fillingDuringGameplay = false;  // false until a board has had its first random fill
    int nodeSortingLayer = 0;
    int maxNodeSortingLayer = 32767;
    int globalCombo = -1;  // -1 while no combo runs
    std::vector<engine::Ref<BoardSlot>> allConnectedNodes;
    int playerLifes = 3;
    int CurrentScore = 0;
    std::vector<std::int64_t> ascendingNodeTypes;
    std::int64_t currentHighestNode = 2;  // the value the next node-data record carries
    int currentMaterial = 0;              // index into the current theme's piece materials
    engine::Ref<LineVisuals> CurrentLineVisuals;
    engine::Ref<LineVisuals> CurrentLineCrossVisuals;
    engine::Ref<LineVisuals> CurrentNodeLocation;

    void OnEnable() override;
    void OnDisable() override;

    // "OnBoardCreated": the new board becomes the current one and the lives display shows its lives.
    void OnBoardCreated(Board* board);
    // The next drawing order for a piece brought to the front; wraps to 0 past the largest.
    int GetNextSortingLayer();
    Board* GetBoard() const { return currentBoard.Get(); }
    void AddScore(int exp) { CurrentScore += exp; }
    // NumberOfNodesToChoose records drawn at random (with repetition) from the pieces on the board,
    // shuffled. Nothing in play asks for it.
    std::vector<std::shared_ptr<NodeData>> GetNodeTypesToSpawn();
};

}  // namespace game
