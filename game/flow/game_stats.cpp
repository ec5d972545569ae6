#include "game/flow/game_stats.h"

#include <algorithm>

#include "game/board/board.h"
#include "game/board/board_slot.h"
#include "game/board/node.h"
#include "game/core/game_context.h"
#include "game/core/message.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/gameplay/level_rules.h"
#include "game/persistence/player_progress.h"
#include "game/persistence/player_stats.h"

namespace game {

void GameStats::Awake() {
    // Read at the start, as the save is: a broken file is said and kept aside now, and what a run
    // killed in the middle of a write left beside it goes.
    StatsFile::Get();
    Listen(Message::OnBoardCreated, &GameStats::OnBoardCreated);
    Listen(Message::OnInputDone, &GameStats::OnMoveDone);
    Listen(Message::OnNodeMerge, &GameStats::OnNodeMerge);
    Listen(Message::OnMergeFeedbackFinal, &GameStats::OnChainEnd);
    Listen(Message::OnBoardCheckDone, &GameStats::OnBoardCheckDone);
}

void GameStats::OnBoardCreated(Board* board) {
    counting =
        board && board->ColumnCount() > 0 &&
        !LevelRules::IsTutorialLevel(GameContext::Of(*this).Record(), GameContext::Of(*this).LevelsConfig());
    moves = 0;
    highest = 0;
    longestChain = 0;
    size = counting ? std::to_string(board->ColumnCount()) + "x" + std::to_string(board->RowCount(0)) : "";
    // A day's board is marked after it is built; whatever came before it is not one.
    daily.clear();
    SeeBoard();
}

void GameStats::OnMoveDone(std::shared_ptr<InputData> /*record*/, bool validMove) {
    if (validMove) ++moves;
}

void GameStats::OnNodeMerge(std::int64_t value) {
    highest = std::max(highest, value);
}

void GameStats::OnChainEnd(int chain) {
    longestChain = std::max(longestChain, chain);
}

void GameStats::OnBoardCheckDone() {
    SeeBoard();
}

void GameStats::SeeBoard() {
    const GameplayManager* gameplay = GameplayManager::Find();
    const Board* board = gameplay ? gameplay->currentBoard.Get() : nullptr;
    if (!board) return;
    for (int x = 0; x < board->ColumnCount(); ++x)
        for (int y = 0; y < board->RowCount(x); ++y)
            if (const BoardSlot* slot = board->SlotAt(x, y))
                if (const Node* node = slot->CurrentNode.Get()) highest = std::max(highest, node->Value());
}

void GameStats::OnResultShown(bool won) {
    if (!counting) return;
    counting = false;
    SeeBoard();
    GameResult game;
    game.size = size;
    game.won = won;
    game.moves = moves;
    game.score = GameplayManager::instance()->CurrentScore;
    game.highest = highest;
    game.longestChain = longestChain;
    game.daily = daily;
    StatsFile::Record(game);
}

}  // namespace game
