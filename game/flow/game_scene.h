// Starting the game: loading what it needs before a scene exists, and building its scene objects.
#pragma once

#include <functional>

#include "engine/core/scene.h"

namespace engine {
class Mixer;
}

namespace game {

// The exit code of a run whose configuration is missing or broken.
inline constexpr int kConfigurationError = 3;

// Loads the configuration assets the game reads (and the themes they list). Answers 0 when the game
// can start; otherwise logs the message naming the file and the field and answers kConfigurationError.
int Startup();

// What the host lends the game scene: the mixer its sound plays through, the device's buzz, its voice
// and its way to pass a line on (Host::Share). None of them: a silent, still game.
struct GameDevices {
    engine::Mixer* mixer = nullptr;
    std::function<void(int milliseconds)> vibrate;
    std::function<void(const std::string& line)> announce;
    std::function<bool(const std::string& text, const std::string& link)> share;
};

// Creates the game's scene objects and puts the devices in the scene's game context. They are
// created inactive under one root and woken together, in the order the managers that own the
// context's parts (the gameplay manager, then the game manager) come before those that read them.
void BuildGameScene(engine::Scene& scene, const GameDevices& devices = {});

// Builds the game scene now and again on every reload (a script's restart). With a board size (3 or
// 4) the fresh boards take that size, as after the player's size switch; a restored level keeps its
// own. 0 keeps the configured size.
void InstallGameScene(engine::Scene& scene, int boardSize = 0, GameDevices devices = {});

}  // namespace game
