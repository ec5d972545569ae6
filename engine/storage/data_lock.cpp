#include "engine/storage/data_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/storage/data_directory.h"

namespace engine {

DataLock::DataLock(const char* name) {
    const std::filesystem::path path = DataDirectory::File(name);
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    // A read-only directory that already holds the lock file still lets a run take it.
    if (fd_ < 0 && (errno == EACCES || errno == EROFS))
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd_ < 0) {
        problem_ = path.string() + ": " + std::strerror(errno);
        return;
    }
#ifdef __EMSCRIPTEN__
    // One program to a page, and the page guards its tabs itself.
    outcome_ = Outcome::Held;
#else
    int result;
    do {
        result = ::flock(fd_, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0) {
        outcome_ = Outcome::Held;
    } else if (errno == EWOULDBLOCK) {
        outcome_ = Outcome::HeldByAnother;
    } else {
        problem_ = path.string() + ": " + std::strerror(errno);
    }
#endif
}

DataLock::~DataLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace engine
