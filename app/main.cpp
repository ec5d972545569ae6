// mergeline: read the command line, then clear the data directory or run the game.
#include <iostream>

#include "app/launch.h"
#include "app/options.h"
#include "app/session.h"
#include "engine/hosts/termination_signals.h"
#include "engine/storage/data_directory.h"
#include "engine/storage/data_lock.h"
#include "game/persistence/player_progress_helper.h"

namespace {

// Refused while a game runs on the same data: it would write its record back at once.
int ClearData(const app::Options& options) {
    if (!options.host.dataDir.empty()) engine::DataDirectory::SetOverride(options.host.dataDir);
    const engine::DataLock lock;
    if (lock.outcome() == engine::DataLock::Outcome::HeldByAnother) {
        app::SayCannotStart(options, app::AlreadyRunningMessage() + "; nothing was cleared");
        return app::kRunFailed;
    }
    const auto left = game::PlayerProgressHelper::ClearAllGameFiles();
    for (const auto& file : left)
        std::cerr << "mergeline: --clear-data: not removed: " << file.path.string() << " (" << file.why
                  << ")\n";
    if (!left.empty()) {
        std::cerr << "mergeline: --clear-data: the data was not all cleared\n";
        return app::kRunFailed;
    }
    // Said even on a quiet stderr: the player asked for it and it cannot be undone.
    std::cerr << "All data cleared!\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // First of all: a Ctrl-C or a SIGTERM while the configuration loads must still end in a save.
    engine::termination::HoldForProcess();
    app::Options options;
    engine::CommandLineResult parsed = app::ParseCommandLine(argc, argv, options, std::cout, std::cerr);
    if (!parsed.proceed) return parsed.exitCode;
    if (options.clearData) return ClearData(options);
    return app::RunSession(options);
}
