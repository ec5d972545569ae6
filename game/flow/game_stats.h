// Keeps the player's record of games (StatsFile): it follows the level in play through the game's own
// events (the moves taken, the pieces merged, the chains ended, the board after each check) and, when
// the level's result screen opens, writes the game with the score the screen shows. The tutorial's
// levels are not games of the record; a board given up (restart, size switch) is no game either.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/core/singleton_behaviour.h"

namespace game {

class Board;
struct GameResult;
struct InputData;

class GameStats : public SingletonBehaviour<GameStats> {
public:
    void Awake() override;

    // The level's result screen opens: the game is over and counted.
    void OnResultShown(bool won);
    // The share line of the last day's board that ended (empty before one did).
    const std::string& LastShareLine() const { return lastShareLine; }

private:
    void OnBoardCreated(Board* board);
    void OnMoveDone(std::shared_ptr<InputData> record, bool validMove);
    void OnNodeMerge(std::int64_t value);
    void OnChainEnd(int chain);
    void OnBoardCheckDone();
    void SeeBoard();
    void ShareDaily(const GameResult& game);

    bool counting = false;  // a level past the tutorial is in play and not yet counted
    std::string size;
    std::string daily;  // the date of the day's board in play
    std::string lastShareLine;
    int moves = 0;
    std::int64_t highest = 0;
    int longestChain = 0;
};

}  // namespace game
