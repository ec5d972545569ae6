#include "game/flow/game_manager.h"
#include "game/flow/game_stats.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <string>

#include "engine/events/event_bus.h"
#include "game/analytics/publisher_analytics.h"
#include "game/board/board.h"
#include "game/config/gameplay_configuration.h"
#include "game/core/game_context.h"
#include "game/core/message.h"
#include "game/flow/level_manager.h"
#include "game/flow/level_snapshot.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/gameplay/level_rules.h"
#include "game/input/input_data.h"
#include "game/input/input_lock.h"
#include "game/persistence/player_progress_helper.h"
#include "game/ui/gui_manager.h"

namespace game {

void GameManager::SetGameState(game::GameState value) {
    _previousGameState = _gameState;
    engine::Bus().Broadcast(Message::PreGameStateChange, value, _previousGameState);
    _gameState = value;
    engine::Bus().Broadcast(Message::PostGameStateChange, value, _previousGameState);
}

// --- start-up ------------------------------------------------------------------------------------------

void GameManager::Awake() {
    // The scene holds one game manager; a second one leaves before it touches anything.
    if (instance() != this) {
        Object().Destroy();
        return;
    }
    GameContext& context = GameContext::Of(*this);
    context.record = &Progress;
    context.nodeTable = &nodeDataTable;
    context.flow = this;
    nodeDataTable.level = &context.Level();
    nodeDataTable.gameplayConfig = &context.GameplayConfig();
    nodeDataTable.assetsConfig = themes.assetsConfig = &context.AssetsConfig();
    // A move is saved at the settled moment after it, when the input lock opens again.
    Listen(Message::OnInputDone, &GameManager::OnMoveDone);
    inputLock = InputLock::instance();
    settledListener = inputLock->Settled().AddListener([this] { OnInputSettled(); });
    Listen(Message::OnAddPlayerExp, &GameManager::OnExperienceAdded);
    Progress = PlayerProgressHelper::ReadPlayerProgress();
    Progress.FillData();
    if (Progress.BestScore == 0) nodeDataTable.NodesData.clear();
    if (Progress.levelProgress && !Progress.levelProgress->NodesData.empty())
        RebuildNodeDataFromSnapshot(*Progress.levelProgress);
    else
        nodeDataTable.FillStartNodeData();
    themes.ChangeBackgroundMaterial();
    GetScene()->clock.targetFrameRate = 60;
}

void GameManager::RebuildNodeDataFromSnapshot(LevelProgress& snapshot) {
    for (const auto& d : snapshot.NodesData) nodeDataTable.NodesData.push_back(std::make_shared<NodeData>(d));
    std::stable_sort(nodeDataTable.NodesData.begin(), nodeDataTable.NodesData.end(),
                     [](const auto& a, const auto& b) { return a->NodeType < b->NodeType; });
    GameplayManager* gameplay = GameplayManager::instance();
    gameplay->fillingDuringGameplay = true;
    for (const auto& d : nodeDataTable.NodesData) gameplay->ascendingNodeTypes.push_back(d->NodeType);
    const auto& known = gameplay->ascendingNodeTypes;
    auto& possible = snapshot.PossibleNodes;
    possible.erase(std::remove_if(possible.begin(), possible.end(),
                                  [&](std::int64_t v) {
                                      return std::find(known.begin(), known.end(), v) == known.end();
                                  }),
                   possible.end());
    // A hand-edited file could hold a value whose double does not fit; it then stays the highest.
    const std::int64_t highest = nodeDataTable.NodesData.back()->NodeType;
    gameplay->currentHighestNode =
        highest <= std::numeric_limits<std::int64_t>::max() / 2 ? highest * 2 : highest;
    // The restored pieces keep their materials: the theme they belong to is the one to show.
    themes.currentTheme = themes.ThemeOfRestoredTable(nodeDataTable.NodesData);
    gameplay->currentMaterial = themes.FindIndexOfMaterial();
    if (gameplay->currentMaterial > 12) gameplay->currentMaterial = 0;
}

void GameManager::OnDestroy() {
    GameContext& context = GameContext::Of(*this);
    if (context.flow == this) {
        context.record = nullptr;
        context.nodeTable = nullptr;
        context.flow = nullptr;
    }
    if (InputLock* lock = inputLock.Get()) lock->Settled().RemoveListener(settledListener);
    // A scene that goes (a reload) leaves no save of its own still on the way.
    PlayerProgressHelper::FinishSaves();
}

void GameManager::Start() {
    // The first change reports (Menu, Menu).
    _gameState = game::GameState::Menu;
    SetGameState(game::GameState::Menu);
    StartRoutine(StartLevelRoutine());
}

// --- levels -----------------------------------------------------------------------------------------------

void GameManager::StartLevel() {
    StartRoutine(StartLevelRoutine());
}

void GameManager::StartNextLevel() {
    Progress.Level += 1;
    StartRoutine(StartLevelRoutine());
}

void GameManager::OnLevelDone(bool win) {
    StartRoutine(LevelDoneRoutine(win));
}

engine::Routine GameManager::StartLevelRoutine() {
    // A result screen the last level scheduled must not open over this one.
    if (pendingResultScreen) {
        GetScene()->CancelInvoke(pendingResultScreen);
        pendingResultScreen = {};
    }
    GUIManager* gui = GUIManager::instance();
    gui->RemoveGUIScreen(GUIScreenType::GameoverWin);
    gui->RemoveGUIScreen(themes.GetLoseScreen());
    SetGameState(game::GameState::PreGameplay);
    co_await engine::NextFrame();
    SetGameState(game::GameState::Gameplay);
    Progress.globalLevelDoneCount += 1;
    Publisher().GameStarted(std::to_string(Progress.Level));
}

engine::Routine GameManager::LevelDoneRoutine(bool win) {
    Publisher().GameFinished(win, static_cast<float>(GameplayManager::instance()->CurrentScore));
    OnPostGameplay();
    co_await engine::NextFrame();
    Progress.levelSaved = false;
    const double delay = GameContext::Of(*this).GameplayConfig().timeToShowLoseScreen;
    if (win) {
        SetGameState(game::GameState::GameOverWin);
        SaveProgressInBackground();
        pendingResultScreen = InvokeRealtime(delay, [this] {
            pendingResultScreen = {};
            GUIManager::instance()->GetGUIScreen(GUIScreenType::GameoverWin, true, true);
            if (GameStats* stats = GameStats::Find()) stats->OnResultShown(true);
        });
    } else {
        SetGameState(game::GameState::GameOverLose);
        SaveProgressInBackground();
        const bool tutorialDone = !LevelRules::InTutorial(Progress);
        pendingResultScreen = InvokeRealtime(delay, [this, tutorialDone] {
            pendingResultScreen = {};
            const GUIScreenType screen =
                tutorialDone ? themes.GetLoseScreen() : GUIScreenType::GameoverLoseBlackTutorial;
            GUIManager::instance()->GetGUIScreen(screen, true, true);
            if (GameStats* stats = GameStats::Find()) stats->OnResultShown(false);
        });
    }
    co_await engine::NextFrame();
}

void GameManager::OnPostGameplay() {
    SetGameState(game::GameState::PostGameplay);
    LevelRules::KeepBestScore(Progress, GameplayManager::instance()->CurrentScore,
                              LevelRules::ScoreCounted::AtLevelEnd);
}

// --- saving -----------------------------------------------------------------------------------------------

Board* GameManager::BoardInPlay() const {
    // Only a level in play is worth restoring: once a level has ended its table is already reset
    // (after a loss) and the next start begins the next level anyway.
    return _gameState == game::GameState::Gameplay ? GameplayManager::instance()->currentBoard.Get()
                                                   : nullptr;
}

void GameManager::UpdateProgress() {
    SaveProgress(BoardInPlay());
}

void GameManager::SaveProgressInBackground() {
    moveToSave = false;
    PlayerProgress record = WithChainExperience(Progress);
    Board* board = BoardInPlay();
    // A level in play counts its score in the save as a pause would (the record in play keeps the
    // best it had, which the HUD measures the score against); at a level's end the level-done
    // sequence has already counted it.
    if (board)
        LevelRules::KeepBestScore(record, GameplayManager::instance()->CurrentScore,
                                  LevelRules::ScoreCounted::AtSave);
    record.SaveLevel(TakeLevelSnapshot(board));
    PlayerProgressHelper::QueueSave(record);
}

void GameManager::OnMoveDone(std::shared_ptr<InputData> /*record*/, bool validMove) {
    if (validMove) moveToSave = true;
}

void GameManager::OnInputSettled() {
    // The check cycle, the drop and the refill are over: the board is whole, no chain is half done,
    // and the record is one a restart can rebuild.
    if (moveToSave && _gameState == game::GameState::Gameplay) SaveProgressInBackground();
}

void GameManager::OnExperienceAdded(int /*experience*/) {
    // In play, the move's own save takes it along.
    if (_gameState != game::GameState::GameOverWin && _gameState != game::GameState::GameOverLose) return;
    Invoke(0, [this] { SaveProgressInBackground(); });
}

void GameManager::SaveProgress(Board* board) {
    LevelRules::KeepBestScore(Progress, GameplayManager::instance()->CurrentScore,
                              LevelRules::ScoreCounted::AtSave);
    Progress.SaveLevel(TakeLevelSnapshot(board));
    PlayerProgressHelper::SavePlayerProgress(WithChainExperience(Progress));
}

PlayerProgress GameManager::WithChainExperience(const PlayerProgress& record) const {
    PlayerProgress saved = record;
    // The chain's experience comes when the chain ends, after the level's end was saved: a run that
    // stops before (a quit, or a pause the app never comes back from) would lose what was earned.
    // The record in play is left alone: a run that goes on gets the chain's experience as usual.
    const GameplayManager* gameplay = GameplayManager::instance();
    const bool levelEnded = _gameState == GameState::GameOverWin || _gameState == GameState::GameOverLose;
    const int chain = gameplay ? gameplay->globalCombo + 1 : 0;
    if (levelEnded && chain > 0) {
        const GameplayConfiguration& configuration = GameContext::Of(*this).GameplayConfig();
        LevelRules::GainExperience(saved, configuration.GetComboExp(chain), configuration);
    }
    return saved;
}

bool GameManager::LevelBoardRestored() const {
    const LevelManager* levels = LevelManager::Find();
    return levels && levels->BoardRestored();
}

Board* GameManager::LevelBoard() const {
    // The HUD may ask while the scene is still waking, before the level manager has.
    const LevelManager* levels = LevelManager::Find();
    return levels ? levels->CurrentBoard.Get() : nullptr;
}

void GameManager::OpenScreen(GUIScreenType type) {
    GUIManager::instance()->GetGUIScreen(type, true, true);
}

void GameManager::GiveUpBoard(const BoardGiveUp& how) {
    GameplayManager* gameplay = GameplayManager::instance();
    // The record is written first, as a quit writes it but without the board: the best score counts
    // this board's score, and everything else the player has stays.
    SaveProgress(nullptr);
    LevelRules::Of(GameContext::Of(*this)).GiveUpBoard();
    if (how.freshPieceTable) {
        // A fresh level's table, as after a loss: the values this board reached go with it.
        nodeDataTable.NodesData.clear();
        gameplay->currentHighestNode = 2;
        gameplay->currentMaterial = 0;
        nodeDataTable.nextBigValue = 1000;
    }
    if (how.seed) LevelManager::instance()->DealNextBoard(*how.seed, how.daily);
    if (how.nextSize)
        LevelManager::instance()->SetBoardSize(how.nextSize->x, how.nextSize->y);
    else if (Board* board = gameplay->currentBoard.Get(); board && board->ColumnCount() > 0)
        // The size of the board given up (a restored board may differ from the configured size).
        LevelManager::instance()->SetBoardSize(board->ColumnCount(), board->RowCount(0));
    StartLevel();
}

void GameManager::OnQuitTimeSave() {
    Progress.appQuitTime = MinutesSinceYearOne(std::chrono::system_clock::now());
}

void GameManager::OnApplicationPause(bool paused) {
    if (!paused) return;
    OnQuitTimeSave();
    UpdateProgress();
}

void GameManager::OnApplicationQuit() {
    OnQuitTimeSave();
    UpdateProgress();
}

}  // namespace game
