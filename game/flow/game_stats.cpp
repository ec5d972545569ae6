#include "game/flow/game_stats.h"

#include <algorithm>

#include "engine/core/scene.h"
#include "game/board/board.h"
#include "game/board/board_slot.h"
#include "game/board/node.h"
#include "game/core/daily_board.h"
#include "game/core/game_context.h"
#include "game/core/message.h"
#include "game/flow/level_manager.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/gameplay/level_rules.h"
#include "game/persistence/player_progress.h"
#include "game/persistence/player_stats.h"
#include "game/replay/replay_recorder.h"
#include "game/ui/daily_board_button.h"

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
    const LevelManager* levels = LevelManager::Find();
    daily = counting && levels ? levels->DailyInPlay() : std::string();
    // The board the run before left in play, taken up again: its game goes on.
    const std::optional<PlayerStats::InPlay>& kept = StatsFile::Get().inPlay;
    if (counting && levels && levels->BoardRestored() && kept && kept->size == size) {
        moves = kept->moves;
        highest = kept->highest;
        longestChain = kept->longestChain;
        daily = kept->daily;
    }
    SeeBoard();
    KeepInPlay();
}

void GameStats::OnApplicationPause(bool paused) {
    if (paused) KeepInPlay();
}

void GameStats::OnApplicationQuit() {
    KeepInPlay();
}

void GameStats::KeepInPlay() {
    StatsFile::KeepInPlay(counting ? std::optional<PlayerStats::InPlay>(
                                         PlayerStats::InPlay{size, daily, moves, longestChain, highest})
                                   : std::nullopt);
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

// The day's board has ended: the line to pass on (with the link that replays the game, when it was
// recorded) shows on the result screen and is said.
void GameStats::ShareDaily(const GameResult& game) {
    const std::string line =
        daily_board::ShareLine(game.daily, game.size, game.score, game.moves, game.highest);
    std::string link;
    if (const ReplayRecorder* recorder = ReplayRecorder::Find();
        recorder && !recorder->LastGameCode().empty())
        link = ReplayRecorder::LinkOf(recorder->LastGameCode());
    lastShareLine = link.empty() ? line : line + " " + link;
    // The screen has room for the words, in two lines; the link (a long code) is said and shared
    // with them.
    std::string shown = line;
    if (const size_t colon = shown.find("): "); colon != std::string::npos) shown.replace(colon, 3, "):\n");
    if (engine::Scene* scene = GetScene())
        for (DailyShare* share : scene->FindObjectsOfType<DailyShare>()) share->Show(shown, line, link);
    if (const auto& announce = GameContext::Of(*this).announce) announce(lastShareLine);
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
    if (!daily.empty()) ShareDaily(game);
}

}  // namespace game
