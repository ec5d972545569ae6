#include "engine/storage/background_writer.h"

#include <utility>

#include "engine/storage/file_io.h"

namespace engine {

#if MERGELINE_WRITER_THREAD
BackgroundWriter::BackgroundWriter() : thread_([this] { Loop(); }) {}

BackgroundWriter::~BackgroundWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        held_ = 0;
    }
    wake_.notify_all();
    thread_.join();
}
#else
BackgroundWriter::BackgroundWriter() = default;

BackgroundWriter::~BackgroundWriter() {
    stopping_ = true;
    held_ = 0;
    WriteNow();
}

// Without threads every write is done as soon as nothing holds it: the order, the superseding and
// the results stay as they are with a thread.
void BackgroundWriter::WriteNow() {
    while (held_ == 0 && !pending_.empty()) {
        Job job = std::move(pending_.front());
        pending_.pop_front();
        results_.push_back(Write(job));
    }
}
#endif

BackgroundWriter& BackgroundWriter::Shared() {
    static BackgroundWriter writer;
    return writer;
}

std::uint64_t BackgroundWriter::Queue(std::filesystem::path path, std::string bytes, BeforeWrite before) {
    std::uint64_t ticket;
    {
        std::lock_guard lock(mutex_);
        ticket = nextTicket_++;
        // Only the last one waiting is replaced, so writes of other files keep their place.
        if (!pending_.empty() && pending_.back().path == path) {
            Job& old = pending_.back();
            Result dropped;
            dropped.ticket = old.ticket;
            dropped.path = old.path;
            dropped.superseded = true;
            results_.push_back(std::move(dropped));
            old = Job{ticket, std::move(path), std::move(bytes), std::move(before)};
        } else {
            pending_.push_back(Job{ticket, std::move(path), std::move(bytes), std::move(before)});
        }
    }
    wake_.notify_all();
#if !MERGELINE_WRITER_THREAD
    WriteNow();
#endif
    return ticket;
}

void BackgroundWriter::WaitUntilIdle() {
#if MERGELINE_WRITER_THREAD
    std::unique_lock lock(mutex_);
    // A held writer would never get there; waiting lets it go on.
    const int held = std::exchange(held_, 0);
    wake_.notify_all();
    idle_.wait(lock, [this] { return pending_.empty() && !busy_; });
    held_ = held;
#else
    const int held = std::exchange(held_, 0);
    WriteNow();
    held_ = held;
#endif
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
#if !MERGELINE_WRITER_THREAD
    WriteNow();
#endif
}

BackgroundWriter::Result BackgroundWriter::Write(Job& job) {
    Result result;
    result.ticket = job.ticket;
    result.path = job.path;
    const auto started = std::chrono::steady_clock::now();
    {
        LogCapture capture(result.said);
        if (job.before) job.before(result.said);
        result.written = WriteFileAtomic(job.path, job.bytes);
    }
    result.took = std::chrono::steady_clock::now() - started;
    return result;
}

#if MERGELINE_WRITER_THREAD
void BackgroundWriter::Loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || (!pending_.empty() && held_ == 0); });
        if (pending_.empty()) {
            if (stopping_) return;
            continue;
        }
        Job job = std::move(pending_.front());
        pending_.pop_front();
        busy_ = true;
        lock.unlock();

        Result result = Write(job);

        lock.lock();
        results_.push_back(std::move(result));
        busy_ = false;
        idle_.notify_all();
    }
}
#endif

}  // namespace engine
