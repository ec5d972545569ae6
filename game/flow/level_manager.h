// Turns the entry into PreGameplay into a playable board (a restored snapshot, a fresh board or a
// hand-made tutorial board), prepares the level's score and lives, and turns a won or lost level into
// the game manager's level-done sequence. It keeps the size of the next fresh board.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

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

    // The next level's board is dealt from this seed (the random source starts again from it before
    // the level is made, so a replay's recording starts there too); with a date it is that day's
    // board.
    void DealNextBoard(std::uint64_t seed, std::string daily);
    // The date of the day's board this level was dealt as; empty for any other level (and for a board
    // restored from the save, which GameStats knows again).
    const std::string& DailyInPlay() const { return dailyInPlay; }
    // The level in play took up its board from the save (the run before ended in its middle).
    bool BoardRestored() const { return boardRestored; }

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
    std::optional<std::uint64_t> nextBoardSeed;
    std::string nextDaily;
    std::string dailyInPlay;
    bool boardRestored = false;
};

}  // namespace game
