// Plays a parsed script (--script) on the headless host, command by command, through the game
// driver; `dump` lines go to the given stream.
#pragma once

#include <ostream>
#include <string>

#include "game/tools/game_driver.h"
#include "game/tools/play_script.h"

namespace game {

class ScriptPlayer {
public:
    struct Outcome {
        bool quit = false;  // the script ended with `quit` (or the application quit meanwhile)
        std::string error;  // "line N: ..." when a command could not be carried out
        int errorLine = 0;
    };

    ScriptPlayer(GameDriver& driver, std::ostream& out) : driver_(driver), out_(out) {}

    // The first command runs once the first level accepts input (a settle), so a script can start
    // with a gesture. Stops at the first command that cannot be carried out.
    Outcome Play(const PlayScript& script);

private:
    // Empty when done, else why not.
    std::string Run(const ScriptCommand& command, bool& quit);

    GameDriver& driver_;
    std::ostream& out_;
};

}  // namespace game
