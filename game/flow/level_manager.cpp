#include "game/flow/level_manager.h"
#include "game/core/game_context.h"

#include <utility>

#include <string>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/events/event_bus.h"
#include "game/board/board.h"
#include "game/board/board_slot.h"
#include "game/board/node.h"
#include "game/config/assets_configuration.h"
#include "game/config/gameplay_configuration.h"
#include "game/core/message.h"
#include "game/flow/game_manager.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/gameplay/level_rules.h"
#include "game/replay/replay_player.h"
#include "game/replay/replay_recorder.h"
#include "game/ui/gui_manager.h"

namespace game {

void LevelManager::Awake() {
    Listen(Message::PreGameStateChange, &LevelManager::OnGameStatePreChange);
    Listen(Message::OnLevelWin, &LevelManager::OnLevelWin);
    Listen(Message::OnLevelLoose, &LevelManager::OnLevelLoose);
    // Before the game manager's start step begins the first level.
    currentBoardSize = GameContext::Of(*this).GameplayConfig().BoardSize;
}

void LevelManager::RemapRefs(const engine::RefRemap& remap) {
    remap(CurrentBoard);
}

void LevelManager::SetBoardSize(int columns, int slots) {
    currentBoardSize = {columns, slots};
}

void LevelManager::OnGameStatePreChange(GameState newState, GameState /*previousState*/) {
    if (newState == GameState::PreGameplay) CreateLevel();
}

void LevelManager::DealNextBoard(std::uint64_t seed, std::string daily) {
    nextBoardSeed = seed;
    nextDaily = std::move(daily);
}

void LevelManager::CreateLevel() {
    levelEnded = false;
    dailyInPlay = std::exchange(nextDaily, {});
    if (nextBoardSeed) engine::Random::Seed(*std::exchange(nextBoardSeed, std::nullopt));
    // A replay puts the random source and the table where its game began; the recorder notes them.
    if (ReplayPlayer* replay = ReplayPlayer::Find()) replay->LevelBegins();
    if (ReplayRecorder* recorder = ReplayRecorder::Find()) recorder->LevelBegins();
    if (LevelRules::IsTutorialLevel(GameManager::instance()->Progress, GameContext::Of(*this).LevelsConfig()))
        GUIManager::instance()->GetGUIScreen(GUIScreenType::Tutorial, true, true);
    else
        // The tutorial's words leave with its last level.
        GUIManager::instance()->RemoveGUIScreen(GUIScreenType::Tutorial);
    DestroyBoard();
    SpawnBoard();
    if (ReplayRecorder* recorder = ReplayRecorder::Find()) recorder->LevelMade();
    engine::Bus().Broadcast(Message::OnBoardReadyForInput);
    // Locked, not open: the drag controller opens input itself once the level-start checks are over,
    // so no gesture starts under a merge the restored board still holds.
    engine::Bus().Broadcast(Message::LockInput, true);
}

void LevelManager::DestroyBoard() {
    if (Board* board = CurrentBoard.Get()) board->Object().Destroy();
    CurrentBoard = nullptr;
}

void LevelManager::SpawnBoard() {
    PlayerProgress& progress = GameManager::instance()->Progress;
    GameplayManager& gameplay = *GameplayManager::instance();
    if (LevelRules::StartLevel(progress, GameContext::Of(*this).LevelsConfig()))
        progress.levelSaved = false;  // tutorial levels are never restored
    else
        gameplay.fillingDuringGameplay = false;
    boardRestored = progress.levelSaved && progress.levelProgress;
    if (boardRestored)
        SpawnRestored();
    else if (!LevelRules::InTutorial(progress))
        SpawnFresh();
    else
        SpawnTutorial();
    engine::Bus().Broadcast(Message::OnLockGameplay, false);
}

Board* LevelManager::NewBoardFrom(engine::SceneObject* proto) {
    if (!proto) return nullptr;
    Board* board = engine::Scene::Current().Spawn(*proto).GetComponent<Board>();
    if (!board) engine::Log::Warning("LevelManager: the board template \"" + proto->name + "\" has no Board");
    CurrentBoard = board;
    return board;
}

void LevelManager::EnsureNodeData() {
    GameManager& game = *GameManager::instance();
    if (game.nodeDataTable.NodesData.empty()) game.nodeDataTable.FillStartNodeData();
}

Board* LevelManager::NewConfiguredBoard(Vector2Int size) {
    const TemplateRef& ref = GameContext::Of(*this).AssetsConfig().Board_Template;
    Board* board = NewBoardFrom(ref.Get());
    if (!board) {
        engine::Log::Warning("LevelManager: Board_Template (\"" + ref.name +
                             "\") names no registered template");
        return nullptr;
    }
    EnsureNodeData();
    board->CreateBoard(size);
    return board;
}

void LevelManager::SpawnRestored() {
    const LevelProgress& snapshot = *GameManager::instance()->Progress.levelProgress;
    GameplayManager& gameplay = *GameplayManager::instance();
    gameplay.CurrentScore = snapshot.CurrentScore;
    gameplay.extraMoves = snapshot.ExtraMoves;
    // A snapshot whose table went with a loss cannot give its pieces their records: the build makes it.
    Board* board =
        NewConfiguredBoard(snapshot.GetSavedBoardSize(GameContext::Of(*this).GameplayConfig().BoardSize));
    if (!board) return;
    // The board keeps lists of its own; the snapshot's replace what the build seeded. An empty pool
    // (a hand-edited file) would leave only the fallback bag, so the seeded one stays then.
    if (!snapshot.PossibleNodes.empty()) board->currentPossibleNodes = snapshot.PossibleNodes;
    board->numbersMonitored = snapshot.MonitoredNumbers;
    board->FillBoardInstantFromSave();
}

void LevelManager::SpawnFresh() {
    PlayerProgress& progress = GameManager::instance()->Progress;
    GameplayManager& gameplay = *GameplayManager::instance();
    progress.Level += 1;
    gameplay.CurrentScore = 0;
    gameplay.extraMoves = GameContext::Of(*this).GameplayConfig().ExtraMovesOnStart;
    Board* board = NewConfiguredBoard(currentBoardSize);
    if (!board) return;
    board->FillBoardInstant();
}

void LevelManager::SpawnTutorial() {
    const int level = GameManager::instance()->Progress.Level;
    const auto& templates = GameContext::Of(*this).AssetsConfig().Tutorial_Templates;
    engine::SceneObject* proto = level >= 0 && level < static_cast<int>(templates.size())
                                     ? templates[static_cast<size_t>(level)].Get()
                                     : nullptr;
    GameplayManager& gameplay = *GameplayManager::instance();
    gameplay.extraMoves = 0;
    Board* board = NewBoardFrom(proto);
    if (!board) {
        // A broken installation; a plain board keeps the game playable.
        engine::Log::Warning("LevelManager: the assets configuration has no tutorial board for level " +
                             std::to_string(level) + "; a plain board stands in");
        board = NewBoardFrom(GameContext::Of(*this).AssetsConfig().Board_Template.Get());
        if (!board) return;
        EnsureNodeData();
        board->CreateBoard(currentBoardSize);
        board->FillBoardInstant();
        return;
    }
    gameplay.currentBoard = board;
    EnsureNodeData();
    // The pieces came with the template's records; the theme is written into them, so each board
    // gets copies of its own.
    for (int x = 0; x < board->ColumnCount(); ++x)
        for (int y = 0; y < board->RowCount(x); ++y)
            if (BoardSlot* slot = board->SlotAt(x, y))
                if (Node* node = slot->CurrentNode.Get(); node && node->nodeData)
                    node->nodeData = std::make_shared<NodeData>(*node->nodeData);
    board->ChangeThemeOnBoard();
    board->CreateTutorialBoard();
}

void LevelManager::OnLevelWin() {
    if (levelEnded) return;
    levelEnded = true;
    engine::Log::Line("OnLevelWin");
    GameManager& game = *GameManager::instance();
    game.Progress.Level += 1;
    GameplayManager::instance()->fillingDuringGameplay = true;
    game.nodeDataTable.nextBigValue = 1000;
    engine::Bus().Broadcast(Message::OnLockGameplay, true);
    engine::Bus().Broadcast(Message::LockInput, true);
    game.Progress.levelSaved = false;
    game.OnLevelDone(true);
}

void LevelManager::OnLevelLoose() {
    if (levelEnded) return;
    levelEnded = true;
    engine::Log::Line("OnLevelLoose");
    GameManager& game = *GameManager::instance();
    GameplayManager::instance()->fillingDuringGameplay = false;
    game.nodeDataTable.nextBigValue = 1000;
    engine::Bus().Broadcast(Message::OnLockGameplay, true);
    engine::Bus().Broadcast(Message::LockInput, true);
    game.OnLevelDone(false);
}

}  // namespace game
