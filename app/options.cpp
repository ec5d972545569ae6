#include "app/options.h"

namespace app {

engine::CommandLine CommandLineFor(Options& options) {
    engine::CommandLine commandLine("mergeline", MERGELINE_VERSION, "a number-merge puzzle");
    engine::AddHostOptions(commandLine, options.host);
    commandLine.Flag("--clear-data",
                     "delete the save file and the stored preferences (of --data-dir), then exit",
                     options.clearData);
    return commandLine;
}

}  // namespace app
