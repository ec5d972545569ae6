// The top of the game: loads the player record at start-up, rebuilds the node-data table, owns the
// game state and its notifications, runs the level-start and level-done sequences, and saves the
// record when the application is paused or quits, after each settled move and at each level's end.
// It also owns the theme and node-data operations.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "game/board/node_data.h"
#include "game/core/game_state.h"
#include "game/core/singleton_behaviour.h"
#include "game/persistence/player_progress.h"
#include "game/ui/gui_screen_type.h"

namespace game {

class Board;
class GUIScreen;
struct InputData;

class GameManager : public SingletonBehaviour<GameManager> {
public:
    PlayerProgress Progress;

private:
    game::GameState _previousGameState = game::GameState::SplashScreen;
    game::GameState _gameState = game::GameState::SplashScreen;

public:
    engine::Ref<GUIScreen> currentGameplayScreen;
    std::vector<std::shared_ptr<NodeData>> NodesData;  // ascending by value
    int currentTheme = 0;
    std::int64_t nextBigValue = 1000;

    game::GameState PreviousGameState() const { return _previousGameState; }
    game::GameState GameState() const { return _gameState; }
    // Broadcasts "PreGameStateChange" before the stored state changes and "PostGameStateChange" after,
    // both with (new, previous), even when the state does not change.
    void SetGameState(game::GameState value);

    void StartLevel();
    void StartNextLevel();
    void OnLevelDone(bool win);
    void OnPostGameplay();
    void UpdateProgress();
    // Best score, the snapshot of `board` (none: no snapshot) and the save file.
    void SaveProgress(Board* board);
    // The HUD's restart: the record is saved without the board, then a fresh board of the same size
    // starts with a fresh table; the player's level, best score, experience and settings stay.
    void RestartBoard();
    void OnQuitTimeSave();
    // The record as a pause would save it, handed to the save writer without waiting for the disk:
    // after a settled move and at a level's end. The record in play is left as it is.
    void SaveProgressInBackground();

    // Themes.
    void SwitchMotive();
    void SetMaterialsAndSpriteForMotive();
    int FindIndexOfMaterial() const;
    // The first theme whose piece materials hold this one; 0 when none does.
    int FindThemeOfMaterial(const std::shared_ptr<engine::Material>& material) const;
    void ChangeBackgroundMaterial();
    void ChangeGUIScreen();
    GUIScreenType GetLoseScreen() const;

    // The node-data table.
    void FillStartNodeData();
    std::shared_ptr<NodeData> AddNodeData();
    std::shared_ptr<NodeData> GetNodeData(std::int64_t value) const;
    std::shared_ptr<NodeData> GetLevelUpNodeData(const NodeData& nodeData) const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    engine::Routine StartLevelRoutine();
    engine::Routine LevelDoneRoutine(bool win);
    void RebuildNodeDataFromSnapshot(LevelProgress& snapshot);
    // The board worth a snapshot: the running level's, none once it has ended.
    Board* BoardInPlay() const;
    // A move is settled when the game opens input again after it.
    void OnMoveDone(std::shared_ptr<InputData> record, bool validMove);
    void OnLockInput(bool locked);
    bool moveToSave = false;

    // The result screen a finished level has scheduled and not yet opened.
    engine::TimerHandle pendingResultScreen;
};

}  // namespace game
