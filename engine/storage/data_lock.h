// A hold on the data directory for the life of a run: an exclusive lock (flock) on a lock file beside
// the save, so two runs never play and save over each other. The kernel lets go of it when the
// process ends, however it ends (a kill included), so a lock file left behind never stops a start.
#pragma once

#include <filesystem>
#include <string>

namespace engine {

class DataLock {
public:
    enum class Outcome {
        Held,           // this process holds the data directory
        HeldByAnother,  // another run holds it: this one must not touch anything there
        Unavailable,    // no lock file could be had (a read-only or missing directory): nothing to
                        // guard against, since no run can write there either
    };

    // Tries once, without waiting, for the lock file `name` in the data directory.
    explicit DataLock(const char* name = kFileName);
    ~DataLock();
    DataLock(const DataLock&) = delete;
    DataLock& operator=(const DataLock&) = delete;

    Outcome outcome() const { return outcome_; }
    // Why the lock file could not be had (for Unavailable).
    const std::string& problem() const { return problem_; }

    static constexpr const char* kFileName = "mergeline.lock";

private:
    int fd_ = -1;
    Outcome outcome_ = Outcome::Unavailable;
    std::string problem_;
};

}  // namespace engine
