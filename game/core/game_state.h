// The states the game runs through; the game manager owns the current one.
#pragma once

#include <cstdint>

namespace game {

enum class GameState : std::int32_t {
    SplashScreen = 0,  // only the stored value before the first change
    Settings = 1,      // never entered
    PreGameplay = 2,
    Gameplay = 3,
    PostGameplay = 4,
    Pause = 5,  // never entered
    Menu = 6,
    GameOverWin = 7,
    GameOverLose = 8,
};

const char* ToString(GameState state);

}  // namespace game
