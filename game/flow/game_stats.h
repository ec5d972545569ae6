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
struct InputData;

class GameStats : public SingletonBehaviour<GameStats> {
public:
    void Awake() override;

    // The level's result screen opens: the game is over and counted.
    void OnResultShown(bool won);
    // The level in play is the day's board of this date (YYYY-MM-DD): its game goes down as that day's.
    void MarkDaily(std::string date) { daily = std::move(date); }

private:
    void OnBoardCreated(Board* board);
    void OnMoveDone(std::shared_ptr<InputData> record, bool validMove);
    void OnNodeMerge(std::int64_t value);
    void OnChainEnd(int chain);
    void OnBoardCheckDone();
    void SeeBoard();

    bool counting = false;  // a level past the tutorial is in play and not yet counted
    std::string size;
    std::string daily;
    int moves = 0;
    std::int64_t highest = 0;
    int longestChain = 0;
};

}  // namespace game
