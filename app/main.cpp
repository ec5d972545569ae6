// mergeline: read the command line, open the window (or the headless host), build the scene, run.
#include <iostream>

#include "app/launch.h"
#include "app/options.h"
#include "engine/storage/data_directory.h"
#include "game/flow/game_scene.h"
#include "game/flow/gameplay_configuration.h"

int main(int argc, char** argv) {
    app::Options options;
    engine::CommandLineResult parsed = app::CommandLineFor(options).Parse(argc, argv, std::cout, std::cerr);
    if (!parsed.proceed) return parsed.exitCode;
    if (options.clearData) {
        if (!options.host.dataDir.empty()) engine::DataDirectory::SetOverride(options.host.dataDir);
        game::GameplayConfiguration::ClearAllGameFiles();
        return 0;
    }
    if (int failed = game::Startup()) return failed;

    std::unique_ptr<engine::Host> host = app::Launch(options);
    if (!host) return app::kRunFailed;

    game::InstallGameScene(host->GetScene());
    return app::RunToTheEnd(*host, options);
}
