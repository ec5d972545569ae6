// mergeline's command line: the host's options (engine::HostOptions) plus whatever the app adds.
#pragma once

#include "engine/platform/command_line.h"

namespace app {

struct Options {
    engine::HostOptions host;
    bool clearData = false;  // --clear-data: delete the save file and the preferences, then exit
};

// The parser writes into `options`, which must outlive it.
engine::CommandLine CommandLineFor(Options& options);

}  // namespace app
