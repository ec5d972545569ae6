/*
 * Queue hands a job to Add, which numbers it and appends it to a pending list guarded by one
 * mutex. Loop, on the writer's thread, or Add itself when inline, passes the front job to
 * WriteNext, which drops the lock for the slow work and retakes it to store a Result. TakeResults
 * then empties that list for the caller.
 */
#include "engine/storage/background_writer.h"

#include <exception>
#include <utility>

#include "engine/storage/file_io.h"

namespace engine {
// The thread starts in the body, once every member is constructed, because Loop locks the mutex
// straight away.
BackgroundWriter::BackgroundWriter(Threading threading) : inline_(threading == Threading::Inline) {
    if (!inline_) thread_ = std::thread([this] { Loop(); });
}

BackgroundWriter::~BackgroundWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        held_ = 0;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

BackgroundWriter& BackgroundWriter::Shared() {
    static BackgroundWriter writer;
    return writer;
}

std::uint64_t BackgroundWriter::Queue(std::filesystem::path path, std::string bytes, BeforeWrite before) {
    return Add(Job{0, std::move(path), std::move(bytes), std::move(before), {}});
}

std::uint64_t BackgroundWriter::Queue(std::filesystem::path path, MakeBytes makeBytes, BeforeWrite before) {
    return Add(Job{0, std::move(path), {}, std::move(before), std::move(makeBytes)});
}

std::uint64_t BackgroundWriter::Add(Job job) {
    std::uint64_t ticket;
    bool wake;
    {
        std::lock_guard lock(mutex_);
        ticket = nextTicket_++;
        job.ticket = ticket;
        // Only the last one waiting is replaced, so writes of other files keep their place.
        if (!pending_.empty() && pending_.back().path == job.path) {
            Job& old = pending_.back();
            Result dropped;
            dropped.ticket = old.ticket;
            dropped.path = old.path;
            dropped.superseded = true;
            results_.push_back(std::move(dropped));
            // The newer job takes over the old one's slot but keeps its own ticket: with 4 waiting
            // and 5 queued for the same path, 4 comes back superseded and 5 is written. A job
            // WriteNext has already popped is out of reach here, so 5 would then wait behind it.
            old = std::move(job);
        } else {
            pending_.push_back(std::move(job));
        }
        // A thread at work, or already woken, finds the job when it looks for the next one: only
        // one that waits needs the call (during play most saves are queued while one is written).
        wake = std::exchange(asleep_, false);
    }
    if (wake) wake_.notify_all();
    if (inline_) {
        std::unique_lock lock(mutex_);
        while (!pending_.empty()) WriteNext(lock);
    }
    return ticket;
}

void BackgroundWriter::WaitUntilIdle() {
    std::unique_lock lock(mutex_);
    // A held writer would never get there; waiting lets it go on.
    const int held = std::exchange(held_, 0);
    wake_.notify_all();
    // An empty list is not enough: WriteNext pops its job before writing it, so busy_ covers the
    // one in progress.
    idle_.wait(lock, [this] { return pending_.empty() && !busy_; });
    held_ = held;
}

bool BackgroundWriter::Idle() const {
    std::lock_guard lock(mutex_);
    return pending_.empty() && !busy_;
}

std::vector<BackgroundWriter::Result> BackgroundWriter::TakeResults() {
    std::lock_guard lock(mutex_);
    std::vector<Result> taken = std::move(results_);
    results_.clear();
    return taken;
}

void BackgroundWriter::Hold() {
    std::lock_guard lock(mutex_);
    ++held_;
}

void BackgroundWriter::Release() {
    {
        std::lock_guard lock(mutex_);
        if (held_ > 0) --held_;
    }
    wake_.notify_all();
}

void BackgroundWriter::Loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // Stopping overrides both conditions, so the destructor's drain runs even while held. The
        // flag is set again on each pass, since Add clears it when it decides to wake the thread.
        while (!stopping_ && (pending_.empty() || held_ > 0)) {
            asleep_ = true;
            wake_.wait(lock);
        }
        asleep_ = false;
        if (pending_.empty()) {
            if (stopping_) return;
            continue;
        }
        WriteNext(lock);
    }
}

void BackgroundWriter::WriteNext(std::unique_lock<std::mutex>& lock) {
    Job job = std::move(pending_.front());
    pending_.pop_front();
    busy_ = true;
    // Unlocked for the disk work, so queueing a save or taking results never waits for a write.
    lock.unlock();

    Result result;
    result.ticket = job.ticket;
    result.path = job.path;
    const auto started = std::chrono::steady_clock::now();
    {
        LogCapture capture(result.said);
        bool made = true;
        if (job.make) {
            try {
                job.bytes = job.make();
            } catch (const std::exception& e) {
                // The file keeps what it held; the frame thread hears why.
                made = false;
                result.said.push_back("the bytes for " + job.path.string() +
                                      " could not be made: " + e.what());
            }
        }
        // When making the bytes failed, the step before the write is skipped too, and written
        // stays false.
        if (made) {
            if (job.before) job.before(result.said);
            result.written = WriteFileAtomic(job.path, job.bytes);
        }
    }
    result.took = std::chrono::steady_clock::now() - started;

    lock.lock();
    // Stored under the same lock that clears busy_, so whoever wakes from WaitUntilIdle finds this
    // result already there.
    results_.push_back(std::move(result));
    busy_ = false;
    idle_.notify_all();
}

}  // namespace engine
