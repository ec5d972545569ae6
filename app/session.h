// One run of the game as the command line asks for it: the event trace, the configuration, the
// host, then scripted play, the built-in player or free running, and the end of the run.
#pragma once

#include "app/options.h"

namespace app {

// Answers the exit code: 0, 2 for a script that cannot be read or played (the message names the
// line), 3 for broken configuration, kRunFailed when the host cannot run, kProgressNotSaved (4) when
// the run played but a save of its progress failed.
int RunSession(const Options& options);

}  // namespace app
