// Starting the game: loading what it needs before a scene exists, and building its scene objects.
#pragma once

#include "engine/core/scene.h"

namespace game {

// The exit code of a run whose configuration is missing or broken.
inline constexpr int kConfigurationError = 3;

// Loads the configuration assets the game reads (and the themes they list). Answers 0 when the game
// can start; otherwise logs the message naming the file and the field and answers kConfigurationError.
int Startup();

// Creates the game's scene objects. They are created inactive under one root and woken together, so
// each manager's creation step can already find the others.
void BuildGameScene(engine::Scene& scene);

// Builds the game scene now and again on every reload (a script's restart). With a board size (3 or
// 4) the fresh boards take that size, as after the player's size switch; a restored level keeps its
// own. 0 keeps the configured size.
void InstallGameScene(engine::Scene& scene, int boardSize = 0);

}  // namespace game
