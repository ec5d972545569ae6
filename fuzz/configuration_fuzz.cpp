// Bytes as the text of one configuration asset or one theme, through the loader's parse and check:
// either an asset comes out or a ConfigurationError naming the file; nothing else may escape.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/world/font_asset.h"
#include "engine/world/material.h"
#include "game/config/assets_configuration.h"
#include "game/config/audio_configuration.h"
#include "game/config/editor_configuration.h"
#include "game/config/gameplay_configuration.h"
#include "game/config/gui_configuration.h"
#include "game/config/levels_configuration.h"
#include "game/config/theme_so.h"

namespace {

using game::Configuration;

const std::string kFile = "fuzz.json";

// The asset types the game looks up by "type"; another type is a file the loader passes over.
void ReadByType(const nlohmann::json& object) {
    const std::string type = object.at("type").get<std::string>();
    if (type == game::GameplayConfiguration::kTypeName)
        Configuration::ReadAsset<game::GameplayConfiguration>(object, kFile);
    else if (type == game::AssetsConfiguration::kTypeName)
        Configuration::ReadAsset<game::AssetsConfiguration>(object, kFile);
    else if (type == game::AudioConfiguration::kTypeName)
        Configuration::ReadAsset<game::AudioConfiguration>(object, kFile);
    else if (type == game::GUIConfiguration::kTypeName)
        Configuration::ReadAsset<game::GUIConfiguration>(object, kFile);
    else if (type == game::LevelsConfiguration::kTypeName)
        Configuration::ReadAsset<game::LevelsConfiguration>(object, kFile);
    else if (type == game::EditorConfiguration::kTypeName)
        Configuration::ReadAsset<game::EditorConfiguration>(object, kFile);
    else if (type == game::ThemeSO::kTypeName)
        Configuration::ReadAsset<game::ThemeSO>(object, kFile);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (engine::Log::SetEcho(false), true);
    (void)quiet;
    // Materials and fonts a file defines are registered by name; start every input from none.
    engine::MaterialLibrary::Clear();
    engine::FontLibrary::Clear();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        ReadByType(Configuration::ParseAssetText(text, kFile));
    } catch (const game::ConfigurationError& error) {
        // The themes an assets file names are read from the shipped folder and report their own path.
        if (std::string_view(error.what()).rfind("configuration: ", 0) != 0) {
            std::fprintf(stderr, "configuration error without the file: %s\n", error.what());
            std::abort();
        }
    }
    return 0;
}
