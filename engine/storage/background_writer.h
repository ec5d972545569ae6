// Writes files on a thread of its own, so the flush to disk of a save never holds up a frame. Writes
// are done one at a time in the order they were queued; a write still waiting when a newer one for
// the same file is queued is dropped in its favour (the newer one holds everything it held). The
// writer thread never logs: what its writes would have said comes back with their results, which the
// frame thread takes and reports. A web build without threads does each write as it is queued, on
// the frame thread, with the same results.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class BackgroundWriter {
public:
    // Runs on the writer thread just before the file is replaced (a backup of the old one, say);
    // lines it adds to `said` come back with the result.
    using BeforeWrite = std::function<void(std::vector<std::string>& said)>;

    struct Result {
        std::uint64_t ticket = 0;
        std::filesystem::path path;
        bool written = false;
        // Dropped unwritten because a newer write of the same file came before it began.
        bool superseded = false;
        std::vector<std::string> said;
        std::chrono::nanoseconds took{};  // on the writer thread, the step before the write included
    };

    // Where the writes are done: on the writer's own thread, or inside Queue, before it returns (a
    // platform without threads: the web build).
    enum class Threading { OwnThread, Inline };
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    static constexpr Threading kPlatformThreading = Threading::Inline;
#else
    static constexpr Threading kPlatformThreading = Threading::OwnThread;
#endif

    explicit BackgroundWriter(Threading threading = kPlatformThreading);
    // Finishes the writes still queued, then ends the thread.
    ~BackgroundWriter();
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;

    // The one the game saves through.
    static BackgroundWriter& Shared();

    // Makes a write's bytes on the writer thread, just before its step before the write; lines it
    // logs come back with the result. It must own everything it reads.
    using MakeBytes = std::function<std::string()>;

    // Queues an atomic replace of `path` by `bytes` (WriteFileAtomic); answers its ticket, which
    // grows with every call.
    std::uint64_t Queue(std::filesystem::path path, std::string bytes, BeforeWrite before = {});
    // The same with bytes made on the writer thread (a write dropped for a newer one never makes
    // them), so the frame that queues it does not spend its time on them.
    std::uint64_t Queue(std::filesystem::path path, MakeBytes makeBytes, BeforeWrite before = {});
    // Returns once every write queued so far has been done (or dropped for a newer one).
    void WaitUntilIdle();
    bool Idle() const;
    // The results of the writes finished since the last call, in the order they were queued.
    std::vector<Result> TakeResults();

    // For tests: while held, the writer thread starts no new write, so what is queued meanwhile
    // stays pending (and can be superseded). Calls nest. An inline writer is never held.
    void Hold();
    void Release();

private:
    struct Job {
        std::uint64_t ticket;
        std::filesystem::path path;
        std::string bytes;
        BeforeWrite before;
        MakeBytes make;
    };
    std::uint64_t Add(Job job);
    void Loop();
    // Does the first pending write; `lock` holds the mutex, and holds it again on return.
    void WriteNext(std::unique_lock<std::mutex>& lock);

    mutable std::mutex mutex_;
    std::condition_variable wake_;  // the thread: a job, a release or the end
    std::condition_variable idle_;  // the waiters: a job done
    std::deque<Job> pending_;
    std::vector<Result> results_;
    std::uint64_t nextTicket_ = 1;
    bool busy_ = false;
    bool stopping_ = false;
    bool asleep_ = false;  // the thread waits for a job, and nobody has woken it since
    int held_ = 0;
    bool inline_ = false;
    std::thread thread_;
};

}  // namespace engine
