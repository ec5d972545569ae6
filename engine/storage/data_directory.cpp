/*
 * Decides which directory holds the game's data and makes sure it exists. Path() takes the
 * override or works out a default from the environment, then compares the result with the
 * remembered state, so the disk is touched only when the path differs from the last one that
 * worked. File() checks a name and builds on Path(), so asking for a file also creates the
 * directory. SetOverride() changes the shared state and affects later calls only; paths already
 * handed out stay as they were.
 */
#include "engine/storage/data_directory.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

#include "engine/core/log.h"

namespace engine {
namespace {

struct DirectoryState {
    std::filesystem::path override;
    std::filesystem::path created;   // the last path made sure of, so Path() stays cheap
    std::filesystem::path reported;  // the last path whose creation failed, so it is logged once
};

DirectoryState& State() {
    static DirectoryState state;
    return state;
}

// Unset, empty and relative values all come back as an empty path, so callers test only empty().
// With XDG_DATA_HOME=data, DefaultPath() goes on to HOME.
std::filesystem::path AbsoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return {};
    std::filesystem::path path(value);
    return path.is_absolute() ? path : std::filesystem::path();
}

std::filesystem::path HomeDirectory() {
    if (auto home = AbsoluteEnv("HOME"); !home.empty()) return home;
    // Services and some sandboxes run without HOME; the password database still knows the user.
    if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr) {
        std::filesystem::path home(entry->pw_dir);
        if (home.is_absolute()) return home;
    }
    return {};
}

std::filesystem::path DefaultPath() {
    if (auto xdg = AbsoluteEnv("XDG_DATA_HOME"); !xdg.empty()) return xdg / "mergeline";
    if (auto home = HomeDirectory(); !home.empty()) return home / ".local" / "share" / "mergeline";
    // Not a shared place like /tmp: another user could plant files or links there.
    std::error_code error;
    auto fallback = std::filesystem::current_path(error) / "mergeline-data";
    static bool reported = false;
    if (!reported) Log::Warning("storage: no home directory found; keeping data in " + fallback.string());
    reported = true;
    return fallback;
}

}  // namespace

std::filesystem::path DataDirectory::Path() {
    auto& state = State();
    std::filesystem::path path = state.override.empty() ? DefaultPath() : state.override;
    if (path != state.created) {
        std::error_code error;
        std::filesystem::create_directories(path, error);
        if (error || !std::filesystem::is_directory(path, error)) {
            if (path != state.reported)
                Log::Error("storage: cannot create data directory " + path.string() + ": " +
                           (error ? error.message() : std::string("not a directory")));
            // created stays unchanged here, so the next call tries again; reported only silences
            // the repeated message.
            state.reported = path;
        } else {
            state.created = path;
        }
    }
    return path;
}

std::filesystem::path DataDirectory::File(std::string_view name) {
    // The search for ".." matches anywhere, so "a..b" is refused too. A NUL would end the name
    // early once it reaches the system as a C string.
    if (name.empty() || name == "." || name.find('/') != std::string_view::npos ||
        name.find("..") != std::string_view::npos || name.find('\0') != std::string_view::npos)
        throw std::invalid_argument("DataDirectory::File: not a plain file name: " + std::string(name));
    return Path() / std::string(name);
}

void DataDirectory::SetOverride(const std::filesystem::path& path) {
    auto& state = State();
    if (path.empty()) {
        state.override.clear();
    } else {
        std::error_code error;
        auto absolute = std::filesystem::absolute(path, error);
        state.override = (error ? path : absolute).lexically_normal();
    }
    // Forgetting both paths makes the next Path() create the directory and report a failure
    // afresh, even for the same path.
    state.created.clear();
    state.reported.clear();
}

}  // namespace engine
