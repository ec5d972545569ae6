// A careless player for soak runs: presses anywhere on and off the board, drags at every speed and
// off the axis, flicks, lets go while pieces still move, holds, clicks every button of the scene
// (hidden ones too: they must refuse), pauses and resumes, restarts and switches the board size —
// chosen by its own seeded generator, so a run repeats. Whenever the game takes input again the board
// is checked for faults.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace game {

class GameDriver;

class RandomInputPlayer {
public:
    struct Report {
        long long frames = 0;
        int gestures = 0, flicks = 0, clicks = 0, takenClicks = 0, pauses = 0, restarts = 0, sizeSwitches = 0;
        int boardChecks = 0;
        // The first faults found (at most a few; a broken board tends to repeat itself).
        std::vector<std::string> faults;
        int faultCount = 0;
    };

    RandomInputPlayer(GameDriver& driver, std::uint64_t seed);

    // Plays until `frames` frames have run (or the application quits).
    Report Run(long long frames);

private:
    double Cell(double low, double high);
    int Below(int n);
    void Gesture();
    void Flick();
    void ClickAnyButton();
    void Pause();
    void Restart();
    void SwitchSize();
    void CheckBoard();

    GameDriver& driver_;
    std::mt19937_64 random_;
    Report report_;
};

}  // namespace game
