// The player's whole persistent state: one record, read at start-up and written on pause and quit.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <utility>

#include "game/persistence/level_progress.h"

namespace game {

// A local calendar time; the epoch of local_time is 1970-01-01 00:00.
using DateTime = std::chrono::local_time<std::chrono::milliseconds>;

// 00:00 on 1 January of year 1, the zero of the quit time.
DateTime YearOne();
// The local time of `when`, in minutes (with fraction) since YearOne().
double MinutesSinceYearOne(std::chrono::system_clock::time_point when);

struct PlayerProgress {
    std::int32_t Level = 0;
    std::int32_t globalLevelDoneCount = 0;
    bool tutorialDone = false;
    std::int32_t coins = 0;
    bool musicOn = true;
    bool sfxOn = true;
    bool hapticOn = true;
    double appQuitTime = 0;                // minutes since YearOne(), local time
    DateTime appQuitDateTime = YearOne();  // rebuilt from appQuitTime on load; never written
    std::int32_t PlayerLevel = 0;
    std::int32_t CurrentExp = 0;
    bool level4x4Unlocked = false;
    std::int32_t finishedTutorials = 0;
    bool antiResurection = false;
    bool levelSaved = false;
    std::optional<LevelProgress> levelProgress;
    std::int32_t BestScore = 0;
    bool showNewBestScoreOnce = false;

    int GUILevel() const { return Level + 1; }
    int NextGUILevel() const { return Level + 2; }

    void FillData();
    void AddCoins(int n) { coins += n; }
    void SpendCoins(int c) { coins = coins - c > 0 ? coins - c : 0; }
    // Keeps the running level's snapshot; none (the level has ended) clears levelSaved and drops the
    // older snapshot, which would otherwise rebuild the finished level's table at the next start-up.
    void SaveLevel(std::optional<LevelProgress> snapshot) {
        levelSaved = snapshot.has_value();
        levelProgress = std::move(snapshot);
    }
};

}  // namespace game
