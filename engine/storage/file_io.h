// Whole-file reads and writes. Writes replace the target atomically, so a crash or a full disk
// leaves either the old file or the new one, never half of either.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The whole file as bytes; nullopt when it is missing, unreadable or not a regular file.
std::optional<std::string> ReadFile(const std::filesystem::path& path);

// A read that tells a missing file from one that is there but cannot be had: a save the game cannot
// open must not be taken for a damaged one and replaced.
struct FileRead {
    enum class Status {
        Read,        // bytes holds the whole file
        Missing,     // nothing at the path (a link to nothing counts as nothing)
        CannotOpen,  // there, but not readable: permission, an I/O error, not a regular file
        TooLarge,    // a regular file larger than the reader's limit: not one byte of it is read
    };
    Status status = Status::Missing;
    std::string bytes;
    std::string problem;     // why it could not be read, for a log line ("Permission denied")
    std::uint64_t size = 0;  // the file's size, when it is a regular file
};
// Never blocks: a FIFO at the path is refused as not a regular file. A file larger than `maxBytes`
// is refused before anything is read or reserved, however large it is.
FileRead ReadFileChecked(const std::filesystem::path& path, std::uint64_t maxBytes = UINT64_MAX);

// The file a path finally names, its symbolic links followed (up to a limit); the path itself when
// it is no link. A link is saved through, so a player who keeps the file elsewhere keeps it there.
std::filesystem::path FollowLinks(const std::filesystem::path& path);

// Writes a temporary file next to the target, syncs it and renames it over the target. On failure
// the temporary file is removed, the old target stays as it was, one line is logged and the answer
// is false. The target's directory must exist. A target that is a symbolic link stays one: the file
// it points to is replaced (the temporary file lies next to that one).
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes);

// Makes `copy` hold what `source` holds now, replacing it atomically: a second name of the same file
// where the file system allows it (a later atomic replace of `source` leaves the copy as it was), else
// a copy of the bytes. False (logged) when neither works. `held`, when given, is what the caller has
// just read from `source`: a copy is made of it instead of reading the file again.
bool KeepCopyOf(const std::filesystem::path& source, const std::filesystem::path& copy,
                const std::string* held = nullptr);

// Appends `line` and a newline with one write. When the file does not end in a newline (an earlier
// append was cut short by a full disk or a crash), a newline goes first, so the cut line stands alone
// and the new one stays whole. False when the write fails or falls short (nothing is logged: the
// caller decides how often to say so).
bool AppendLine(const std::filesystem::path& path, std::string_view line);

// Removes the temporary files that WriteFileAtomic left beside `target` when a run was killed in the
// middle of a write (those of processes still running are left alone). Answers how many went.
int RemoveStaleTemporaries(const std::filesystem::path& target);

// True when no file remains at the path (removed now or never there). Directories are not removed.
bool RemoveFile(const std::filesystem::path& path);

// Grows with every change the calls above make on disk (a file replaced, copied, appended to or
// removed), from any thread: a host that keeps a copy of the data directory elsewhere (the browser's
// database) knows from it when to bring that copy up to date.
std::uint64_t StorageChanges();

// While it lives, the lines these calls would log on this thread are kept in `into` instead: a
// writer thread must not write to the log, which belongs to the frame thread; it hands them over.
class LogCapture {
public:
    explicit LogCapture(std::vector<std::string>& into);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

private:
    std::vector<std::string>* previous_;
};

namespace testing {
// Makes the next WriteFileAtomic fail once after writing this many bytes of its temporary file.
void FailNextAtomicWriteAfter(std::size_t bytes);
// Makes the next AppendLine write only this many bytes, as a full disk would, and fail.
void FailNextAppendAfter(std::size_t bytes);
}  // namespace testing

}  // namespace engine
