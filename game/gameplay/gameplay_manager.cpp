#include "game/gameplay/gameplay_manager.h"

#include "engine/events/event_bus.h"
#include "game/board/board.h"
#include "game/flow/message.h"

namespace game {

void GameplayManager::OnEnable() {
    engine::Bus().Subscribe(Message::OnBoardCreated, this, &GameplayManager::OnBoardCreated);
}

void GameplayManager::OnDisable() {
    engine::Bus().Unsubscribe(Message::OnBoardCreated, this, &GameplayManager::OnBoardCreated);
}

void GameplayManager::OnBoardCreated(Board* board) {
    currentBoard = board;
    engine::Bus().Broadcast(Message::OnPlayerLifesChanged, playerLifes, false);
}

int GameplayManager::GetNextSortingLayer() {
    int next = nodeSortingLayer + 1;
    if (next > maxNodeSortingLayer) next = 0;
    nodeSortingLayer = next;
    return next;
}

}  // namespace game
