#include "engine/storage/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "engine/core/log.h"

namespace engine {
namespace {

std::optional<std::size_t> failAfterBytes;
std::atomic<unsigned> tempCounter{0};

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
    // Makes the rename itself durable; a file system that cannot sync directories is not an error.
    FileDescriptor fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.Valid()) ::fsync(fd.Get());
}

// Takes `what` as a plain C string so that nothing allocates (and touches errno) before errno is read.
bool Fail(const std::filesystem::path& path, const std::filesystem::path& temp, const char* what, int error) {
    if (!temp.empty()) ::unlink(temp.c_str());
    Log::Line("storage: could not write " + path.string() + ": " + what + ": " + ErrorText(error));
    return false;
}

}  // namespace

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
    // Non-blocking open so a FIFO at the path cannot hang the game; it is refused just below.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.Valid()) return std::nullopt;
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[64 * 1024];
    for (;;) {
        ssize_t got = ::read(fd.Get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (got == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return bytes;
}

bool WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes) {
    if (!path.has_filename()) return Fail(path, {}, "no file name", EINVAL);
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
    if (struct stat old{}; ::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        ::fchmod(fd.Get(), old.st_mode & 07777);
    if (int error = WriteAll(fd.Get(), bytes)) return Fail(path, temp, "write failed", error);
    if (::fsync(fd.Get()) != 0) return Fail(path, temp, "sync failed", errno);
    if (fd.Close() != 0) return Fail(path, temp, "close failed", errno);
    if (::rename(temp.c_str(), path.c_str()) != 0) return Fail(path, temp, "rename failed", errno);
    SyncDirectory(directory);
    return true;
}

bool RemoveFile(const std::filesystem::path& path) {
    if (::unlink(path.c_str()) == 0) return true;
    int error = errno;
    if (error == ENOENT) return true;
    Log::Line("storage: could not remove " + path.string() + ": " + ErrorText(error));
    return false;
}

namespace testing {
void FailNextAtomicWriteAfter(std::size_t bytes) {
    failAfterBytes = bytes;
}
}  // namespace testing

}  // namespace engine
