#include "engine/storage/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <system_error>

#include "engine/core/log.h"

namespace engine {
namespace {

std::optional<std::size_t> failAfterBytes;
std::optional<std::size_t> failAppendAfterBytes;
std::atomic<unsigned> tempCounter{0};
std::atomic<std::uint64_t> changes{0};
// Set while a LogCapture lives on this thread.
thread_local std::vector<std::string>* capturedLines = nullptr;

// Said at its level on the log, or kept for the frame thread when a writer thread captures it.
void Say(LogLevel level, const std::string& line) {
    if (capturedLines)
        capturedLines->push_back(line);
    else
        Log::Write(level, line);
}

std::string ErrorText(int error) {
    return std::strerror(error);
}

// Closes on every path out, so an early return cannot leak the descriptor.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int Get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }
    // Closing can report a delayed write error (network file systems); the caller must see it.
    int Close() {
        int result = ::close(fd_);
        fd_ = -1;
        return result;
    }

private:
    int fd_;
};

// Answers 0 or the errno of the failure.
int WriteAll(int fd, std::string_view bytes) {
    std::size_t limit = bytes.size();
    bool injected = false;
    if (failAfterBytes) {
        injected = true;
        if (*failAfterBytes < limit) limit = *failAfterBytes;
        failAfterBytes.reset();
    }
    std::size_t done = 0;
    while (done < limit) {
        ssize_t written = ::write(fd, bytes.data() + done, limit - done);
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        done += static_cast<std::size_t>(written);
    }
    return injected ? EIO : 0;
}

void SyncDirectory(const std::filesystem::path& directory) {
#ifdef __EMSCRIPTEN__
    // The web build's file systems (the page's memory, node's files) sync nothing there: fsync does
    // nothing, so the directory is not even opened.
    (void)directory;
#else
    // Makes the rename itself durable; a file system that cannot sync directories is not an error.
    FileDescriptor fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.Valid()) ::fsync(fd.Get());
#endif
}

// Takes `what` as a plain C string so that nothing allocates (and touches errno) before errno is read.
bool Fail(const std::filesystem::path& path, const std::filesystem::path& temp, const char* what, int error) {
    if (!temp.empty()) ::unlink(temp.c_str());
    Say(LogLevel::Error, "storage: could not write " + path.string() + ": " + what + ": " + ErrorText(error));
    return false;
}

}  // namespace

FileRead ReadFileChecked(const std::filesystem::path& path, std::uint64_t maxBytes) {
    FileRead result;
    auto cannot = [&result](std::string problem) {
        result.status = FileRead::Status::CannotOpen;
        result.problem = std::move(problem);
        result.bytes.clear();
        return result;
    };
    // Non-blocking open so a FIFO at the path cannot hang the game; it is refused just below.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.Valid()) {
        int error = errno;
        // Nothing at the path: no file, or a folder on the way that is not one.
        if (error == ENOENT || error == ENOTDIR) return result;
        return cannot(ErrorText(error));
    }
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0) return cannot(ErrorText(errno));
    if (S_ISDIR(info.st_mode)) return cannot("it is a directory");
    if (!S_ISREG(info.st_mode)) return cannot("it is not a regular file");
    result.size = static_cast<std::uint64_t>(info.st_size);
    if (result.size > maxBytes) {
        result.status = FileRead::Status::TooLarge;
        return result;
    }
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(result.size));
    char buffer[64 * 1024];
    for (;;) {
        ssize_t got = ::read(fd.Get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            return cannot(ErrorText(errno));
        }
        if (got == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
        // A file that grows while it is read is held to the same limit.
        if (bytes.size() > maxBytes) {
            result.status = FileRead::Status::TooLarge;
            result.size = bytes.size();
            return result;
        }
    }
    result.status = FileRead::Status::Read;
    result.bytes = std::move(bytes);
    return result;
}

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
    FileRead read = ReadFileChecked(path);
    if (read.status != FileRead::Status::Read) return std::nullopt;
    return std::move(read.bytes);
}

namespace {

// FollowLinks, with what lstat says of the path it answers when that is there and no link, so a
// writer learns the old file's permissions without asking again.
std::filesystem::path FollowLinks(const std::filesystem::path& path, struct stat* final) {
    // The kernel's own limit on links in one lookup; past it the path is answered as it is.
    constexpr int kMaxLinks = 40;
    std::filesystem::path current = path;
    for (int i = 0; i < kMaxLinks; ++i) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0) return current;
        if (!S_ISLNK(info.st_mode)) {
            if (final) *final = info;
            return current;
        }
        std::error_code error;
        std::filesystem::path target = std::filesystem::read_symlink(current, error);
        if (error) return current;
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    return path;
}

}  // namespace

std::filesystem::path FollowLinks(const std::filesystem::path& path) {
    return FollowLinks(path, nullptr);
}

bool WriteFileAtomic(const std::filesystem::path& named, std::string_view bytes) {
    if (!named.has_filename()) return Fail(named, {}, "no file name", EINVAL);
    struct stat old {};
    const std::filesystem::path path = FollowLinks(named, &old);
    std::filesystem::path directory = path.parent_path();
    if (directory.empty()) directory = ".";
    std::filesystem::path temp = path;
    temp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(tempCounter++);

    FileDescriptor fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (!fd.Valid()) {
        int error = errno;
        return Fail(path, {}, ("cannot create " + temp.filename().string()).c_str(), error);
    }
    // A replaced file keeps its permissions: a file the user made private stays private.
    if (S_ISREG(old.st_mode)) ::fchmod(fd.Get(), old.st_mode & 07777);
    if (int error = WriteAll(fd.Get(), bytes)) return Fail(path, temp, "write failed", error);
    if (::fsync(fd.Get()) != 0) return Fail(path, temp, "sync failed", errno);
    if (fd.Close() != 0) return Fail(path, temp, "close failed", errno);
    if (::rename(temp.c_str(), path.c_str()) != 0) return Fail(path, temp, "rename failed", errno);
    SyncDirectory(directory);
    ++changes;
    return true;
}

bool RemoveFile(const std::filesystem::path& path) {
    if (::unlink(path.c_str()) == 0) {
        ++changes;
        return true;
    }
    int error = errno;
    if (error == ENOENT) return true;
    Say(LogLevel::Warning, "storage: could not remove " + path.string() + ": " + ErrorText(error));
    return false;
}

bool KeepCopyOf(const std::filesystem::path& source, const std::filesystem::path& copy,
                const std::string* held) {
    std::filesystem::path temp = copy;
    temp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(tempCounter++);
    // A second name costs no copy and no sync of the bytes; the rename makes it the copy at once. The
    // link (AT_SYMLINK_FOLLOW), like the read further down, follows a source that is a symbolic link.
    if (::linkat(AT_FDCWD, source.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        if (::rename(temp.c_str(), copy.c_str()) == 0) {
            // Where the copy already is the same file (a run killed between keeping the copy and
            // replacing the source), the rename does nothing and the temporary name stays.
            ::unlink(temp.c_str());
            std::filesystem::path directory = copy.parent_path();
            SyncDirectory(directory.empty() ? "." : directory);
            ++changes;
            return true;
        }
        int error = errno;
        ::unlink(temp.c_str());
        Say(LogLevel::Warning, "storage: could not keep a copy of " + source.string() + " as " +
                                   copy.string() + ": " + ErrorText(error));
        return false;
    }
    // File systems without hard links (and links across devices): copy the bytes.
    if (held) return WriteFileAtomic(copy, *held);
    FileRead read = ReadFileChecked(source);
    if (read.status != FileRead::Status::Read) {
        Say(LogLevel::Warning, "storage: could not keep a copy of " + source.string() + ": " +
                                   (read.problem.empty() ? std::string("it is missing") : read.problem));
        return false;
    }
    return WriteFileAtomic(copy, read.bytes);
}

bool AppendLine(const std::filesystem::path& path, std::string_view line) {
    FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644));
    if (!fd.Valid()) return false;
    std::string bytes;
    bytes.reserve(line.size() + 2);
    struct stat info {};
    if (::fstat(fd.Get(), &info) == 0 && info.st_size > 0) {
        char last = '\n';
        FileDescriptor reader(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
        if (reader.Valid() && ::pread(reader.Get(), &last, 1, info.st_size - 1) == 1 && last != '\n')
            bytes += '\n';
    }
    bytes.append(line);
    bytes += '\n';
    std::size_t limit = bytes.size();
    if (failAppendAfterBytes) {
        limit = std::min(limit, *failAppendAfterBytes);
        failAppendAfterBytes.reset();
    }
    // One call, so two writers appending at once never interleave inside a line.
    ssize_t written;
    do {
        written = ::write(fd.Get(), bytes.data(), limit);
    } while (written < 0 && errno == EINTR);
    if (written > 0) ++changes;
    return written >= 0 && static_cast<std::size_t>(written) == bytes.size();
}

int RemoveStaleTemporaries(const std::filesystem::path& target) {
    const std::filesystem::path path = FollowLinks(target);
    const std::string prefix = path.filename().string() + ".tmp-";
    std::filesystem::path directory = path.parent_path();
    if (directory.empty()) directory = ".";
    std::error_code error;
    std::filesystem::directory_iterator it(directory, error);
    if (error) return 0;
    int removed = 0;
    for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
        if (error) break;
        const std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        // vexpp.tmp-<pid>-<n>: a writer still running may be about to rename its file.
        const std::string rest = name.substr(prefix.size());
        const std::size_t dash = rest.find('-');
        if (dash == std::string::npos || dash == 0) continue;
        long pid = 0;
        for (std::size_t i = 0; i < dash; ++i) {
            if (rest[i] < '0' || rest[i] > '9' || pid > 10'000'000) {
                pid = -1;
                break;
            }
            pid = pid * 10 + (rest[i] - '0');
        }
        if (pid <= 0) continue;
        const bool running = pid != ::getpid() && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
        if (running) continue;
        if (::unlink(it->path().c_str()) == 0) ++removed;
    }
    if (removed > 0) changes += static_cast<std::uint64_t>(removed);
    if (removed > 0)
        Say(LogLevel::Info, "storage: removed " + std::to_string(removed) + " unfinished temporary file" +
                                (removed == 1 ? "" : "s") + " of " + path.filename().string() +
                                " left by a run that stopped");
    return removed;
}

LogCapture::LogCapture(std::vector<std::string>& into) : previous_(capturedLines) {
    capturedLines = &into;
}

LogCapture::~LogCapture() {
    capturedLines = previous_;
}

std::uint64_t StorageChanges() {
    return changes.load();
}

namespace testing {
void FailNextAtomicWriteAfter(std::size_t bytes) {
    failAfterBytes = bytes;
}
void FailNextAppendAfter(std::size_t bytes) {
    failAppendAfterBytes = bytes;
}
}  // namespace testing

}  // namespace engine
