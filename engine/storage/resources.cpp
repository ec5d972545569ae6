/*
 * Finds one root directory for shipped assets and serves files from it: the JSON texts of a
 * folder, or the path of a font. Both lookups validate the name before touching the disk, then go
 * through Root(), which searches once and caches the answer in the shared state. SetRoot clears
 * that cache, so the next lookup searches again.
 */
#include "engine/storage/resources.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "engine/core/log.h"
#include "engine/storage/file_io.h"

namespace engine {
namespace {

struct ResourcesState {
    std::filesystem::path override;
    // No value means not searched yet; an empty path means searched and nothing found. Both
    // outcomes are cached, so a failed search is not repeated until SetRoot.
    std::optional<std::filesystem::path> root;  // found once: the candidates do not move during a run
};

ResourcesState& State() {
    static ResourcesState state;
    return state;
}

bool IsDirectory(const std::filesystem::path& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_directory(path, error);
}

bool IsRegularFile(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

std::filesystem::path FindRoot() {
    std::vector<std::filesystem::path> candidates;
    if (!State().override.empty()) candidates.push_back(State().override);
    std::error_code error;
    // On Linux this link names the running binary, so the next two candidates do not depend on the
    // working directory. If it cannot be read, they are skipped.
    auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        auto directory = executable.parent_path();
        candidates.push_back(directory / "resources");
        // For a binary in /opt/app/bin this gives /opt/app/share/mergeline/resources; the ".." is
        // folded as text, without disk access.
        candidates.push_back((directory / ".." / "share" / "mergeline" / "resources").lexically_normal());
    }
    candidates.push_back(std::filesystem::path(MERGELINE_SOURCE_DIR) / "resources");
    candidates.push_back(std::filesystem::path(MERGELINE_INSTALL_DATADIR) / "resources");
    for (const auto& candidate : candidates)
        if (IsDirectory(candidate)) return candidate;
    return {};
}

// Throws unless name stays below the directory it is joined to. Absolute names are refused because
// root / "/etc" drops root entirely, and an embedded NUL because system calls would cut the path
// there. The ".." test is a plain substring search, so "a..b" is refused as well.
void CheckRelative(const std::string& name, const char* what) {
    std::filesystem::path path(name);
    if (name.empty() || path.is_absolute() || name.find("..") != std::string::npos ||
        name.find('\0') != std::string::npos)
        throw std::invalid_argument(std::string(what) + ": not a plain relative name: " + name);
}

}  // namespace

std::filesystem::path Resources::Root() {
    auto& state = State();
    if (!state.root) {
        state.root = FindRoot();
        // The override is the first candidate, so a different result means it was not a directory.
        // Sitting inside the search branch, the warning appears once per search.
        if (!state.override.empty() && *state.root != state.override)
            Log::Warning("resources: " + state.override.string() + " is not a directory; using " +
                         (state.root->empty() ? std::string("nothing") : state.root->string()));
    }
    return *state.root;
}

void Resources::SetRoot(const std::filesystem::path& path) {
    State().override = path;
    State().root.reset();
}

std::vector<ResourceFile> Resources::ReadFolder(const std::string& folder) {
    CheckRelative(folder, "Resources::ReadFolder");
    std::vector<ResourceFile> files;
    auto root = Root();
    if (root.empty()) return files;
    auto directory = root / folder;
    std::error_code error;
    // The error_code forms keep a missing folder or a failed step from throwing; the loop ends and
    // the files gathered so far are kept.
    for (std::filesystem::directory_iterator it(directory, error), end; !error && it != end;
         it.increment(error)) {
        const auto& path = it->path();
        if (path.extension() != ".json" || !IsRegularFile(path)) continue;
        auto text = ReadFile(path);
        if (!text) {
            Log::Warning("resources: cannot read " + path.string());
            continue;
        }
        files.push_back({path.filename().string(), path, std::move(*text)});
    }
    // Directory order is unspecified. This comparison is by character code, so "Zoo.json" comes
    // before "board.json".
    std::sort(files.begin(), files.end(),
              [](const ResourceFile& a, const ResourceFile& b) { return a.fileName < b.fileName; });
    return files;
}

std::filesystem::path Resources::FindFont(const std::string& fileName) {
    CheckRelative(fileName, "Resources::FindFont");
    if (fileName.find('/') != std::string::npos)
        throw std::invalid_argument("Resources::FindFont: not a plain file name: " + fileName);
    if (auto root = Root(); !root.empty()) {
        auto shipped = root / "fonts" / fileName;
        if (IsRegularFile(shipped)) return shipped;
    }
    std::filesystem::path system = std::filesystem::path("/usr/share/fonts/truetype/dejavu") / fileName;
    if (IsRegularFile(system)) return system;
    return {};
}

}  // namespace engine
