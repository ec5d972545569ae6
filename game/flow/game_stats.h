// Keeps the player's record of games (StatsFile): it follows the level in play through the game's own
// events (the moves taken, the pieces merged, the chains ended, the board after each check) and, when
// the level's result screen opens, writes the game with the score the screen shows. The tutorial's
// levels are not games of the record; a board given up (restart, size switch) is no game either.
// How far the game in play has gone is written too, when a level starts and when the application is
// paused or quits: a run that takes the board up again from the save counts on from there (the day's
// board stays the day's).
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
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    // The level's result screen opens: the game is over and counted.
    void OnResultShown(bool won);
    // The share line of the last day's board that ended (empty before one did).
    const std::string& LastShareLine() const { return lastShareLine; }
    // The date of the day's board in play; empty for any other level.
    const std::string& DailyInPlay() const { return daily; }

private:
    void OnBoardCreated(Board* board);
    void OnMoveDone(std::shared_ptr<InputData> record, bool validMove);
    void OnNodeMerge(std::int64_t value);
    void OnChainEnd(int chain);
    void OnBoardCheckDone();
    void SeeBoard();
    // Writes how far the game in play has gone (or that none is) into the stats file.
    void KeepInPlay();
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
