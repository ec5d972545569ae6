// The top of the game: loads the player record at start-up, rebuilds the node-data table, owns the
// game state and its notifications, runs the level-start and level-done sequences, and saves the
// record when the application is paused or quits, after each settled move and at each level's end.
// It holds the node-data table and the themes.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "engine/ui/ui_event.h"
#include "game/board/node_data_table.h"
#include "game/core/game_state.h"
#include "game/core/gui_screen_type.h"
#include "game/core/level_flow.h"
#include "game/core/node_data.h"
#include "game/core/singleton_behaviour.h"
#include "game/flow/themes.h"
#include "game/persistence/player_progress.h"

namespace game {

class Board;
class GUIScreen;
class InputLock;
struct InputData;

class GameManager : public SingletonBehaviour<GameManager>, public LevelFlow {
public:
    PlayerProgress Progress;

private:
    game::GameState _previousGameState = game::GameState::SplashScreen;
    game::GameState _gameState = game::GameState::SplashScreen;

public:
    engine::Ref<GUIScreen> currentGameplayScreen;
    NodeDataTable nodeDataTable;
    Themes themes;

    game::GameState PreviousGameState() const { return _previousGameState; }
    game::GameState GameState() const override { return _gameState; }
    // Broadcasts "PreGameStateChange" before the stored state changes and "PostGameStateChange" after,
    // both with (new, previous), even when the state does not change.
    void SetGameState(game::GameState value);

    void StartLevel() override;
    void StartNextLevel() override;
    void OnLevelDone(bool win);
    void OnPostGameplay();
    void UpdateProgress();
    // Best score, the snapshot of `board` (none: no snapshot) and the save file.
    void SaveProgress(Board* board);
    // The record as a save that may be the run's last should hold it: with the experience of a chain
    // still being counted after the level's end.
    PlayerProgress WithChainExperience(const PlayerProgress& record) const;
    // The record is saved without the board (its score counted towards the best), then a fresh board
    // starts: of the same size with a fresh table (a restart) or of the other size with the table
    // kept (the board-size switch); the player's level, best score, experience and settings stay.
    void GiveUpBoard(const BoardGiveUp& how) override;
    Board* LevelBoard() const override;
    bool LevelBoardRestored() const override;
    GUIScreen* GameplayScreen() const override { return currentGameplayScreen.Get(); }
    void OpenScreen(GUIScreenType type) override;
    void SetMaterialsAndSpriteForMotive() override { themes.SetMaterialsAndSpriteForMotive(); }
    void OnQuitTimeSave();
    // The record as a pause would save it, handed to the save writer without waiting for the disk:
    // after a settled move and at a level's end. The record in play is left as it is.
    void SaveProgressInBackground();

    GameManager() { nodeDataTable.themes = &themes; }

    void Awake() override;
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
    // A valid move is saved at the input lock's next settled moment.
    void OnMoveDone(std::shared_ptr<InputData> record, bool validMove);
    void OnInputSettled();
    // Experience a result screen gives comes after the level's end was saved: saved too, once the
    // screens that hear it have added it to the record.
    void OnExperienceAdded(int experience);
    bool moveToSave = false;
    engine::Ref<InputLock> inputLock;
    engine::UIEvent::ListenerId settledListener = 0;

    // The result screen a finished level has scheduled and not yet opened.
    engine::TimerHandle pendingResultScreen;
};

}  // namespace game
