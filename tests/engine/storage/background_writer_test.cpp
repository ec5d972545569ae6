/*
 * Queues file writes on a BackgroundWriter and checks what reaches the disk, in which order and
 * with what report. Most tests follow one path: Hold keeps the writer thread from starting, Queue
 * hands out tickets, Release and WaitUntilIdle let the work finish, and TakeResults gives the
 * outcome of each ticket. Vectors filled on the writer thread are read only after WaitUntilIdle,
 * which is what makes them usable without a lock. The inline mode does the same work inside Queue.
 */
#include "engine/storage/background_writer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/storage/file_io.h"
#include "engine/storage/temp_directory.h"

using engine::BackgroundWriter;

namespace {

// The parts of a result that can be compared as a whole. The path is cut to its file name because
// the temporary folder differs from run to run, and the logged lines are left out.
struct Seen {
    std::uint64_t ticket;
    std::string file;
    bool written, superseded;
    bool operator==(const Seen&) const = default;
};

std::vector<Seen> Outcomes(const std::vector<BackgroundWriter::Result>& results) {
    std::vector<Seen> seen;
    for (const auto& r : results)
        seen.push_back({r.ticket, r.path.filename().string(), r.written, r.superseded});
    return seen;
}

}  // namespace

TEST(BackgroundWriter, WritesInTheOrderQueuedAndAWaitingWriteGivesWayToANewerOneOfTheSameFile) {
    storage_test::TempDirectory dir;
    BackgroundWriter writer;
    std::vector<std::string> order;  // written by the writer thread only, read after the wait
    // Builds a step that runs along with its write, so the order vector shows which writes were
    // really carried out; a write that gave way leaves no entry.
    auto note = [&order](std::string what) {
        return [&order, what](std::vector<std::string>&) { order.push_back(what); };
    };
    // Without the hold the thread might write the first save before the second is queued, and
    // nothing would be left to give way.
    writer.Hold();
    const auto a = writer.Queue(dir / "save", "1", note("save 1"));
    const auto b = writer.Queue(dir / "save", "2", note("save 2"));  // a is still waiting: it goes
    const auto c = writer.Queue(dir / "other", "x", note("other"));
    const auto d = writer.Queue(dir / "save", "3", note("save 3"));    // after another file: kept
    const auto e = writer.Queue(dir / "other", "y", note("other 2"));  // d waits last: both kept
    EXPECT_LT(a, b);
    EXPECT_FALSE(writer.Idle());
    writer.Release();
    writer.WaitUntilIdle();
    EXPECT_TRUE(writer.Idle());
    EXPECT_EQ(order, (std::vector<std::string>{"save 2", "other", "save 3", "other 2"}));
    // Even the write that gave way gets a result, marked superseded and not written, so each
    // ticket is answered, in queue order.
    EXPECT_EQ(Outcomes(writer.TakeResults()), (std::vector<Seen>{{a, "save", false, true},
                                                                 {b, "save", true, false},
                                                                 {c, "other", true, false},
                                                                 {d, "save", true, false},
                                                                 {e, "other", true, false}}));
    // Taking the results also removes them, so no outcome is delivered twice.
    EXPECT_TRUE(writer.TakeResults().empty());
    EXPECT_EQ(engine::ReadFile(dir / "save"), "3");
    EXPECT_EQ(engine::ReadFile(dir / "other"), "y");
}

TEST(BackgroundWriter, AFailedWriteComesBackWithWhatItWouldHaveLoggedAndTheOldFileStays) {
    // The same whether the writer has a thread or writes inside Queue (a platform without threads).
    for (auto threading : {BackgroundWriter::Threading::OwnThread, BackgroundWriter::Threading::Inline}) {
        SCOPED_TRACE(threading == BackgroundWriter::Threading::Inline ? "inline" : "own thread");
        storage_test::TempDirectory dir;
        ASSERT_TRUE(engine::WriteFileAtomic(dir / "save", "old"));
        BackgroundWriter writer(threading);
        engine::Log::BeginCapture();
        // Armed only after "old" is on disk, so the failure hits the queued write and not the
        // setup.
        engine::testing::FailNextAtomicWriteAfter(2);
        const auto ticket = writer.Queue(dir / "save", "new bytes");
        writer.WaitUntilIdle();
        const std::vector<std::string> logged = engine::Log::EndCapture();
        const auto results = writer.TakeResults();
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].ticket, ticket);
        EXPECT_FALSE(results[0].written);
        EXPECT_FALSE(results[0].superseded);
        ASSERT_EQ(results[0].said.size(), 1u);
        EXPECT_NE(results[0].said[0].find("could not write"), std::string::npos) << results[0].said[0];
        // The writer left the log to the frame thread.
        EXPECT_EQ(logged, std::vector<std::string>{});
        EXPECT_EQ(engine::ReadFile(dir / "save"), "old");
    }
}

TEST(BackgroundWriter, AnInlineWriterHasWrittenWhenQueueReturns) {
    storage_test::TempDirectory dir;
    BackgroundWriter writer(BackgroundWriter::Threading::Inline);
    // Holding must not delay an inline writer: the reads below find the bytes with no Release or
    // wait in between, and the second write does not supersede the first because that one is
    // already done.
    writer.Hold();  // no thread to hold back
    const auto first = writer.Queue(dir / "save", "1");
    EXPECT_EQ(engine::ReadFile(dir / "save"), "1");
    EXPECT_TRUE(writer.Idle());
    const auto second = writer.Queue(dir / "save", "2");
    EXPECT_EQ(engine::ReadFile(dir / "save"), "2");
    EXPECT_EQ(Outcomes(writer.TakeResults()),
              (std::vector<Seen>{{first, "save", true, false}, {second, "save", true, false}}));
    writer.Release();
}

TEST(BackgroundWriter, TheEndOfTheWriterFinishesWhatIsQueued) {
    storage_test::TempDirectory dir;
    {
        BackgroundWriter writer;
        // Never released: the destructor has to get past the hold and finish the write before the
        // scope closes, or the read below would find no file.
        writer.Hold();
        writer.Queue(dir / "save", "last");
    }
    EXPECT_EQ(engine::ReadFile(dir / "save"), "last");
}

TEST(BackgroundWriter, BytesMadeLaterAreMadeOnTheWriterThreadAndOnlyForAWriteThatLands) {
    storage_test::TempDirectory dir;
    ASSERT_TRUE(engine::WriteFileAtomic(dir / "kept", "old"));
    BackgroundWriter writer;
    std::vector<std::string> made;  // by the writer thread only, read after the wait
    std::vector<std::thread::id> threads;
    auto maker = [&](std::string bytes) {
        // MakeBytes wraps a function instead of finished bytes, so the work of producing them
        // moves to the writer thread. Recording the thread id inside it shows where it ran.
        return BackgroundWriter::MakeBytes([&made, &threads, bytes] {
            made.push_back(bytes);
            threads.push_back(std::this_thread::get_id());
            return bytes;
        });
    };
    writer.Hold();
    writer.Queue(dir / "save", maker("1"));
    const auto second = writer.Queue(dir / "save", maker("2"));  // the first gives way unmade
    // The exception must not escape the writer thread. It becomes a failed result whose message
    // carries "no record", and the old file stays untouched.
    const auto failing = writer.Queue(dir / "kept", BackgroundWriter::MakeBytes([]() -> std::string {
                                          throw std::runtime_error("no record");
                                      }),
                                      [&made](std::vector<std::string>&) { made.push_back("backup"); });
    writer.Release();
    writer.WaitUntilIdle();
    // Both the makers and the backup step add to this vector, so the single "2" shows that the
    // superseded maker never ran and that the step was skipped after the throw.
    EXPECT_EQ(made, (std::vector<std::string>{"2"})) << "no backup step for bytes that were never made";
    ASSERT_EQ(threads.size(), 1u);
    EXPECT_NE(threads[0], std::this_thread::get_id());
    EXPECT_EQ(engine::ReadFile(dir / "save"), "2");
    EXPECT_EQ(engine::ReadFile(dir / "kept"), "old");
    const auto results = writer.TakeResults();
    // The superseded first write takes index 0, so the second and the failing one are at 1 and 2.
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[1].ticket, second);
    EXPECT_TRUE(results[1].written);
    EXPECT_EQ(results[2].ticket, failing);
    EXPECT_FALSE(results[2].written);
    ASSERT_EQ(results[2].said.size(), 1u);
    EXPECT_NE(results[2].said[0].find("no record"), std::string::npos) << results[2].said[0];
}
