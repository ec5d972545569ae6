#include "app/options.h"

namespace app {

engine::CommandLine CommandLineFor(Options& options) {
    engine::CommandLine commandLine("mergeline", MERGELINE_VERSION, "a number-merge puzzle");
    engine::AddHostOptions(commandLine, options.host);
    return commandLine;
}

}  // namespace app
