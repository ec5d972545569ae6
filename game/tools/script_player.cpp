/*
 * Carries out a parsed script against the game driver, one command after another. Play settles the
 * game first, then passes each command to Run, which turns it into driver, probe or host calls. An
 * empty string from Run means done; any other text is the reason for failure, which Play puts into
 * the outcome before stopping.
 */
#include "game/tools/script_player.h"

#include "engine/core/log.h"
#include "engine/hosts/headless_host.h"
#include "engine/storage/json.h"

namespace game {

ScriptPlayer::Outcome ScriptPlayer::Play(const PlayScript& script) {
    Outcome outcome;
    // An empty script skips the settle, so it runs no frames here. A failed settle is only a
    // warning, and the commands still run.
    if (!script.commands.empty() && !driver_.Settle())
        engine::Log::Warning(
            "script: the first level did not accept input within 30 s of game time; going on");
    for (const ScriptCommand& command : script.commands) {
        // The application may have quit during an earlier command; the rest of the script is then
        // dropped without an error.
        if (!driver_.Running()) {
            outcome.quit = true;
            return outcome;
        }
        std::string why = Run(command, outcome.quit);
        if (!why.empty()) {
            outcome.error = "line " + std::to_string(command.line) + ": " + ToString(command.op) + ": " +
                            EscapeControlBytes(why);
            outcome.errorLine = command.line;
            return outcome;
        }
        if (outcome.quit) return outcome;
    }
    return outcome;
}

// The numbers are indexed without a bounds check, so a command must carry as many as its form
// needs: four for a drag, five for a flick.
std::string ScriptPlayer::Run(const ScriptCommand& c, bool& quit) {
    const std::vector<double>& n = c.numbers;
    switch (c.op) {
        case ScriptOp::Drag:
            return driver_.Drag(n[0], n[1], n[2], n[3]);
        case ScriptOp::Press:
            return driver_.Press(n[0], n[1]);
        case ScriptOp::Move:
            return driver_.MoveTo(n[0], n[1]);
        case ScriptOp::Release:
            return driver_.Release();
        case ScriptOp::Flick:
            return driver_.Flick(n[0], n[1], n[2], n[3], static_cast<int>(n[4]));
        case ScriptOp::Frames:
            driver_.Frames(c.Count());
            return {};
        case ScriptOp::Wait:
            driver_.Wait(n[0]);
            return {};
        case ScriptOp::Settle:
            if (!driver_.Settle())
                engine::Log::Warning("script line " + std::to_string(c.line) +
                                     ": not settled after 30 s of game time; going on");
            return {};
        case ScriptOp::Click:
            return driver_.Click(c.name);
        case ScriptOp::Key:
            return driver_.Key(c.name);
        case ScriptOp::Pause:
            driver_.Pause(true);
            return {};
        case ScriptOp::Resume:
            driver_.Pause(false);
            return {};
        case ScriptOp::Restart:
            // Goes straight to the probe rather than through the restart button and its question,
            // then runs one frame.
            driver_.Probe().Restart();
            driver_.Frames(1);
            return {};
        case ScriptOp::Dump:
            out_ << engine::JsonDump(driver_.Probe().Dump()) << '\n';
            // Flushed at once, so a reader of the stream has the dump before the next command
            // runs.
            out_.flush();
            return {};
        case ScriptOp::Quit:
            driver_.Host().RequestQuit();
            // The flag makes Play return right after this command, so later ones never run.
            quit = true;
            return {};
    }
    return "is not understood";
}

}  // namespace game
