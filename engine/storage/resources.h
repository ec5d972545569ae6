// The files shipped with the game (configuration assets, themes, fonts), found next to the
// executable, in an install tree or in the source tree.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace engine {

struct ResourceFile {
    std::string fileName;  // "Board.json"
    std::filesystem::path path;
    std::string text;
};

class Resources {
public:
    // The first existing directory of: the SetRoot override; <executable dir>/resources;
    // <executable dir>/../share/mergeline/resources; the source tree's resources; the install
    // prefix's resources. Empty when none exists (callers report that).
    static std::filesystem::path Root();

    // Empty path removes the override.
    static void SetRoot(const std::filesystem::path& path);

    // The *.json files directly in <root>/<folder>, sorted by file name. A missing folder answers
    // none; a file that cannot be read is logged and left out. `folder` is a relative name without
    // ".." (std::invalid_argument otherwise).
    static std::vector<ResourceFile> ReadFolder(const std::string& folder);

    // <root>/fonts/<fileName>, else the system's DejaVu copy, else an empty path.
    // `fileName` is a plain file name (std::invalid_argument otherwise).
    static std::filesystem::path FindFont(const std::string& fileName);
};

}  // namespace engine
