// Whole-file reads and writes. Writes replace the target atomically, so a crash or a full disk
// leaves either the old file or the new one, never half of either.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The whole file as bytes; nullopt when it is missing, unreadable or not a regular file.
std::optional<std::string> ReadFile(const std::filesystem::path& path);

// Writes a temporary file next to the target, syncs it and renames it over the target. On failure
// the temporary file is removed, the old target stays as it was, one line is logged and the answer
// is false. The target's directory must exist.
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes);

// True when no file remains at the path (removed now or never there). Directories are not removed.
bool RemoveFile(const std::filesystem::path& path);

namespace testing {
// Makes the next WriteFileAtomic fail once after writing this many bytes of its temporary file.
void FailNextAtomicWriteAfter(std::size_t bytes);
}  // namespace testing

}  // namespace engine
