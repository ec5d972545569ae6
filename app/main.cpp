// mergeline: read the command line, open the window (or the headless host), build the scene, run.
#include <iostream>

#include "app/demo_scene.h"
#include "app/launch.h"
#include "app/options.h"

int main(int argc, char** argv) {
    app::Options options;
    engine::CommandLineResult parsed = app::CommandLineFor(options).Parse(argc, argv, std::cout, std::cerr);
    if (!parsed.proceed) return parsed.exitCode;

    std::unique_ptr<engine::Host> host = app::Launch(options);
    if (!host) return app::kRunFailed;

    app::BuildDemoScene(host->GetScene());
    return app::RunToTheEnd(*host, options);
}
