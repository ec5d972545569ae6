// Turns the entry into PreGameplay into a playable board (a restored snapshot, a fresh board or a
// hand-made tutorial board), prepares the level's score and lives, and turns a won or lost level into
// the game manager's level-done sequence. It keeps the size of the next fresh board.
#pragma once

#include "engine/core/ref.h"
#include "game/core/game_state.h"
#include "game/core/singleton_behaviour.h"
#include "game/core/vector2_int.h"

namespace game {

class Board;

class LevelManager : public SingletonBehaviour<LevelManager> {
public:
    engine::Ref<Board> CurrentBoard;
    Vector2Int currentBoardSize{3, 3};  // for the next fresh board; not saved

    void Awake() override;
    void RemapRefs(const engine::RefRemap& remap) override;

    void SetBoardSize(int columns, int slots);
    void CreateLevel();
    void DestroyBoard();
    void SpawnBoard();

    void OnGameStatePreChange(GameState newState, GameState previousState);
    void OnLevelWin();
    void OnLevelLoose();

private:
    Board* NewBoardFrom(engine::SceneObject* proto);
    // The configured board template's board, built at that size with the start table when the table is
    // empty; none (logged) when the template is not registered.
    Board* NewConfiguredBoard(Vector2Int size);
    void SpawnRestored();
    void SpawnFresh();
    void SpawnTutorial();
    // The start table again, when a loss has emptied it.
    static void EnsureNodeData();

    // A level reports its end once: a chain going on after a tutorial win would win again.
    bool levelEnded = false;
};

}  // namespace game
