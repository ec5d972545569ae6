#include "game/gameplay/gameplay_manager.h"

#include "engine/events/event_bus.h"
#include "game/board/board.h"
#include "game/config/gameplay_configuration.h"
#include "game/core/collections_extensions.h"
#include "game/core/game_context.h"
#include "game/core/message.h"
#include "game/input/input_data.h"

namespace game {

void GameplayManager::Awake() {
    GameContext::Of(*this).level = this;
    Listen(Message::OnBoardCreated, &GameplayManager::OnBoardCreated);
    Listen(Message::OnBoardReady, &GameplayManager::OnBoardReady);
    Listen(Message::OnUserNodePutDown, &GameplayManager::OnUserNodePutDown);
    Listen(Message::OnInputDone, &GameplayManager::OnInputDone);
}

void GameplayManager::OnDestroy() {
    GameContext& context = GameContext::Of(*this);
    if (context.level == this) context.level = nullptr;
}

void GameplayManager::OnDisable() {
    // Disabling ends the routines; none of them may still count as waiting.
    checkRoutines.clear();
    wholeBoardCheckWaiting = false;
}

void GameplayManager::OnBoardCreated(Board* board) {
    // Checks of the board being replaced would merge, refill and charge lives on the new one.
    StopChecks();
    globalCombo = -1;
    tutorialWinSent = false;  // a new board is won again by its own first merge
    currentBoard = board;
    engine::Bus().Broadcast(Message::OnPlayerLifesChanged, extraMoves, false);
}

std::vector<std::shared_ptr<NodeData>> GameplayManager::GetNodeTypesToSpawn() {
    std::vector<std::shared_ptr<NodeData>> picks;
    Board* board = currentBoard.Get();
    if (!board) return picks;
    const auto onBoard = board->GetAllNodeDataOnBoard();
    if (onBoard.empty()) return picks;
    for (int i = 0; i < GameContext::Of(*this).GameplayConfig().NumberOfNodesToChoose; ++i)
        picks.push_back(CollectionsExtensions::RandomElement(onBoard));
    return CollectionsExtensions::Shuffle(picks);
}

}  // namespace game
