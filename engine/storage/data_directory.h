// Where the game keeps what it writes (preferences, saves): one directory per user.
#pragma once

#include <filesystem>
#include <string_view>

namespace engine {

class DataDirectory {
public:
    // The directory, created with its parents on first use: the override if set, else
    // $XDG_DATA_HOME/mergeline (only an absolute XDG_DATA_HOME counts), else
    // $HOME/.local/share/mergeline. A failure to create it is logged once; the path is still answered
    // so the write that follows fails with its own message.
    static std::filesystem::path Path();

    // A plain file name inside the directory. Names with '/' or ".." are a programming error
    // (std::invalid_argument): nothing the game writes lives outside this directory.
    static std::filesystem::path File(std::string_view name);

    // The command line's --data-dir. A relative path is made absolute now, so a later change of the
    // working directory does not move the data. An empty path removes the override.
    static void SetOverride(const std::filesystem::path& path);
};

}  // namespace engine
