// mergeline: read the command line, then clear the data directory or run the game.
#include <iostream>

#include "app/options.h"
#include "app/session.h"
#include "engine/hosts/termination_signals.h"
#include "engine/storage/data_directory.h"
#include "game/persistence/player_progress_helper.h"

int main(int argc, char** argv) {
    // First of all: a Ctrl-C or a SIGTERM while the configuration loads must still end in a save.
    engine::termination::HoldForProcess();
    app::Options options;
    engine::CommandLineResult parsed = app::ParseCommandLine(argc, argv, options, std::cout, std::cerr);
    if (!parsed.proceed) return parsed.exitCode;
    if (options.clearData) {
        if (!options.host.dataDir.empty()) engine::DataDirectory::SetOverride(options.host.dataDir);
        game::PlayerProgressHelper::ClearAllGameFiles();
        return 0;
    }
    return app::RunSession(options);
}
