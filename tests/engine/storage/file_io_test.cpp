/*
 * Exercises whole-file reads, atomic replacement, appended lines, kept copies and the cleanup of
 * temporaries on real files, with a fresh temporary directory for each test. Many tests check both
 * the bytes read back and the names in the directory, so that a temporary file left behind shows
 * up as an extra name. Failures come from one-shot hooks in engine::testing or from paths that
 * cannot be written or read. Where a failure should be reported, the log is captured around the
 * call and its lines are counted, so setup that might log stays outside the capture.
 */
#include "engine/storage/file_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/storage/temp_directory.h"

using engine::Log;
using engine::ReadFile;
using engine::RemoveFile;
using engine::WriteFileAtomic;

namespace {

// Names come in whatever order the directory yields them, so a caller that expects more than one
// sorts them first. Subfolders are listed by name but not entered.
std::vector<std::string> Entries(const std::filesystem::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    return names;
}

}  // namespace

TEST(FileIo, WriteThenReadGivesTheSameBytes) {
    storage_test::TempDirectory dir;
    // The length is passed because the NUL would otherwise end the string after "head": 4 + 1 + 2
    // + 1 + 4 = 12 bytes.
    std::string bytes("head\0\r\n\xFFtail", 12);
    ASSERT_TRUE(WriteFileAtomic(dir / "a.bin", bytes));
    EXPECT_EQ(ReadFile(dir / "a.bin"), bytes);
    // One odd byte far into a long run shows a read that stops early, repeats a block or loses its
    // place.
    std::string big(300000, 'x');
    big[123456] = 'y';
    ASSERT_TRUE(WriteFileAtomic(dir / "a.bin", big));
    EXPECT_EQ(ReadFile(dir / "a.bin"), big);
    // An empty file reads as an empty string, not as nullopt, and nothing of the 300000 bytes
    // before it may remain.
    ASSERT_TRUE(WriteFileAtomic(dir / "a.bin", ""));
    EXPECT_EQ(ReadFile(dir / "a.bin"), "");
    EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"a.bin"});
}

TEST(FileIo, ReplacingKeepsThePermissionsOfTheOldFile) {
    storage_test::TempDirectory dir;
    auto target = dir / "private.json";
    ASSERT_TRUE(WriteFileAtomic(target, "one"));
    // Narrowed after the first write, so a replacement that came with wider default permissions
    // would show.
    std::filesystem::permissions(target,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    ASSERT_TRUE(WriteFileAtomic(target, "two"));
    EXPECT_EQ(std::filesystem::status(target).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST(FileIo, ReadAnswersNothingForWhatIsNotAReadableFile) {
    storage_test::TempDirectory dir;
    EXPECT_EQ(ReadFile(dir / "missing"), std::nullopt);
    EXPECT_EQ(ReadFile(dir.Path()), std::nullopt);
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    EXPECT_EQ(ReadFile(dir / "pipe"), std::nullopt);
}

TEST(FileIo, FailedWriteLeavesTheOldFileWholeAndNoTemporary) {
    storage_test::TempDirectory dir;
    auto target = dir / "save.json";
    ASSERT_TRUE(WriteFileAtomic(target, "old contents"));
    // The new text is 28 bytes long, so the write fails before the first byte, partway through,
    // and with a limit the text never reaches. The last must fail too: the hook dooms the write
    // whatever its length.
    for (std::size_t failAfter : {0u, 5u, 1000u}) {
        engine::testing::FailNextAtomicWriteAfter(failAfter);
        Log::BeginCapture();
        EXPECT_FALSE(WriteFileAtomic(target, "new contents that never land"));
        auto lines = Log::EndCapture();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(target.string()), std::string::npos) << lines[0];
        EXPECT_EQ(ReadFile(target), "old contents");
        EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"save.json"});
    }
    // The hook fires once: the next write goes through.
    EXPECT_TRUE(WriteFileAtomic(target, "new"));
    EXPECT_EQ(ReadFile(target), "new");
}

TEST(FileIo, WriteFailsCleanlyWhereItCannotWrite) {
    storage_test::TempDirectory dir;
    std::filesystem::create_directory(dir / "folder");
    std::filesystem::create_directory(dir / "locked");
    ASSERT_TRUE(WriteFileAtomic(dir / "locked" / "kept", "kept"));
    std::filesystem::permissions(dir / "locked",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // Asks the file system itself whether the folder refuses writes, before the capture starts so
    // that the probe's own log line is not counted. If the probe succeeds, its file lies inside
    // "locked" and does not disturb the listing of the top folder below.
    bool locked = !WriteFileAtomic(dir / "locked" / "probe", "x");  // root ignores permissions

    Log::BeginCapture();
    EXPECT_FALSE(WriteFileAtomic(dir / "no" / "such" / "dir.json", "x"));
    EXPECT_FALSE(WriteFileAtomic(dir / "folder", "x"));  // a directory is never replaced by a file
    if (locked) {
        EXPECT_FALSE(WriteFileAtomic(dir / "locked" / "kept", "new"));
    }
    auto lines = Log::EndCapture();
    // One line for each refused write: the missing parent, the folder as target, and the locked
    // folder where permissions hold.
    EXPECT_EQ(lines.size(), locked ? 3u : 2u);

    EXPECT_TRUE(std::filesystem::is_directory(dir / "folder"));
    EXPECT_EQ(Entries(dir / "folder"), std::vector<std::string>{});
    EXPECT_EQ(ReadFile(dir / "locked" / "kept"), "kept");
    std::vector<std::string> top = Entries(dir.Path());
    std::sort(top.begin(), top.end());
    EXPECT_EQ(top, (std::vector<std::string>{"folder", "locked"}));
}

TEST(FileIo, RemoveFileSucceedsWhenNothingRemains) {
    storage_test::TempDirectory dir;
    ASSERT_TRUE(WriteFileAtomic(dir / "a", "x"));
    EXPECT_TRUE(RemoveFile(dir / "a"));
    EXPECT_FALSE(std::filesystem::exists(dir / "a"));
    EXPECT_TRUE(RemoveFile(dir / "a"));
    // An empty folder is the telling case: std::filesystem::remove would delete it and report
    // success, while RemoveFile must leave it and log.
    std::filesystem::create_directory(dir / "folder");
    Log::BeginCapture();
    EXPECT_FALSE(RemoveFile(dir / "folder"));
    EXPECT_EQ(Log::EndCapture().size(), 1u);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "folder"));
}

TEST(FileIo, CheckedReadTellsMissingFromThereButNotReadable) {
    using Status = engine::FileRead::Status;
    storage_test::TempDirectory dir;
    ASSERT_TRUE(WriteFileAtomic(dir / "file", "bytes"));
    std::filesystem::create_directory(dir / "folder");
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);  // opened blocking, the read would hang here
    std::filesystem::create_symlink(dir / "nowhere", dir / "dangling");
    // A relative target is resolved from the folder that holds the link, not from the current
    // directory.
    std::filesystem::create_symlink("file", dir / "link");
    struct Case {
        const char* name;
        std::filesystem::path path;
        Status status;
    };
    // A path below a regular file fails with ENOTDIR instead of ENOENT and still counts as
    // Missing, since nothing can exist there. A folder and a FIFO do exist, so they answer
    // CannotOpen.
    const Case cases[] = {
        {"a file", dir / "file", Status::Read},
        {"a link to a file", dir / "link", Status::Read},
        {"nothing", dir / "missing", Status::Missing},
        {"a link to nothing", dir / "dangling", Status::Missing},
        {"below a file", dir / "file" / "inside", Status::Missing},
        {"a folder", dir / "folder", Status::CannotOpen},
        {"a FIFO", dir / "pipe", Status::CannotOpen},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const engine::FileRead read = engine::ReadFileChecked(c.path);
        EXPECT_EQ(read.status, c.status);
        EXPECT_EQ(read.bytes, c.status == Status::Read ? "bytes" : "");
        // The problem text is filled for CannotOpen alone; for Missing the status says it all.
        EXPECT_EQ(read.problem.empty(), c.status != Status::CannotOpen) << read.problem;
    }
}

TEST(FileIo, CheckedReadOfAFileWithoutReadPermissionCannotOpen) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads files whatever their permission bits say";
    storage_test::TempDirectory dir;
    ASSERT_TRUE(WriteFileAtomic(dir / "private", "bytes"));
    // The owner keeps write permission but loses read permission, so the file is there and only
    // opening it for reading fails.
    std::filesystem::permissions(dir / "private", std::filesystem::perms::owner_write);
    const engine::FileRead read = engine::ReadFileChecked(dir / "private");
    EXPECT_EQ(read.status, engine::FileRead::Status::CannotOpen);
    // The first letter is left out so that the match does not depend on its case.
    EXPECT_NE(read.problem.find("ermission"), std::string::npos) << read.problem;
}

TEST(FileIo, WritingThroughASymbolicLinkReplacesItsTargetAndKeepsTheLink) {
    storage_test::TempDirectory dir;
    std::filesystem::create_directory(dir / "elsewhere");
    ASSERT_TRUE(WriteFileAtomic(dir / "elsewhere" / "save", "old"));
    std::filesystem::create_symlink("elsewhere/save", dir / "relative");
    // "chained" leads to "relative", which leads to elsewhere/save. A writer that followed one
    // link only would replace "relative" with a plain file and leave the save untouched.
    std::filesystem::create_symlink(dir / "relative", dir / "chained");
    for (const char* name : {"relative", "chained"}) {
        SCOPED_TRACE(name);
        // The text carries the link's name, so the second pass cannot succeed on what the first
        // one wrote.
        ASSERT_TRUE(WriteFileAtomic(dir / name, std::string("new through ") + name));
        EXPECT_TRUE(std::filesystem::is_symlink(dir / name));
        EXPECT_EQ(ReadFile(dir / "elsewhere" / "save"), std::string("new through ") + name);
    }
    // A link to nothing yet makes its target.
    std::filesystem::create_symlink("elsewhere/later", dir / "ahead");
    ASSERT_TRUE(WriteFileAtomic(dir / "ahead", "made"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "ahead"));
    EXPECT_EQ(ReadFile(dir / "elsewhere" / "later"), "made");
    std::vector<std::string> names = Entries(dir / "elsewhere");
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"later", "save"})) << "no temporary file is left";
}

TEST(FileIo, KeptCopyStaysAsItWasWhenTheSourceIsReplaced) {
    storage_test::TempDirectory dir;
    ASSERT_TRUE(WriteFileAtomic(dir / "save", "first"));
    ASSERT_TRUE(WriteFileAtomic(dir / "save.bak", "older"));
    // The older copy is already there, so this also shows that an existing copy is replaced.
    ASSERT_TRUE(engine::KeepCopyOf(dir / "save", dir / "save.bak"));
    EXPECT_EQ(ReadFile(dir / "save.bak"), "first");
    // Even a copy that shares the file's data, as a hard link does, stays "first" when the write
    // swaps in a new file; writing into the old file would change both names.
    ASSERT_TRUE(WriteFileAtomic(dir / "save", "second"));
    EXPECT_EQ(ReadFile(dir / "save.bak"), "first");
    EXPECT_EQ(ReadFile(dir / "save"), "second");
    Log::BeginCapture();
    // A missing source must fail before the existing copy is touched, or the last good copy would
    // be lost.
    EXPECT_FALSE(engine::KeepCopyOf(dir / "missing", dir / "save.bak"));
    EXPECT_EQ(Log::EndCapture().size(), 1u);
    EXPECT_EQ(ReadFile(dir / "save.bak"), "first");
    std::vector<std::string> names = Entries(dir.Path());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"save", "save.bak"}));

    // Kept again before the source was replaced (a run killed in between): still one copy, no leftover.
    ASSERT_TRUE(engine::KeepCopyOf(dir / "save", dir / "save.bak"));
    // Source and copy already match here. If the copy were a hard link, POSIX rename between two
    // names of one file does nothing and keeps both, so a temporary name could stay behind; the
    // listing below would show it.
    ASSERT_TRUE(engine::KeepCopyOf(dir / "save", dir / "save.bak"));
    EXPECT_EQ(ReadFile(dir / "save.bak"), "second");
    names = Entries(dir.Path());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"save", "save.bak"}));
}

TEST(FileIo, ALineCutShortByAFullDiskDoesNotSwallowTheNextOne) {
    storage_test::TempDirectory dir;
    const auto log = dir / "lines.jsonl";
    ASSERT_TRUE(engine::AppendLine(log, "{\"n\":1}"));
    // Four bytes, {"n", of the second line land and its newline does not. The next append must
    // write a newline first, so the torn piece becomes a line of its own and {"n":3} stays
    // readable. The append after that finds a finished line and adds no blank one.
    engine::testing::FailNextAppendAfter(4);
    EXPECT_FALSE(engine::AppendLine(log, "{\"n\":2,\"cut\":true}"));
    ASSERT_TRUE(engine::AppendLine(log, "{\"n\":3}"));
    ASSERT_TRUE(engine::AppendLine(log, "{\"n\":4}"));
    EXPECT_EQ(ReadFile(log), "{\"n\":1}\n{\"n\"\n{\"n\":3}\n{\"n\":4}\n");
    // A file some other program left without its last newline gets the same treatment.
    ASSERT_TRUE(WriteFileAtomic(dir / "other", "tail"));
    ASSERT_TRUE(engine::AppendLine(dir / "other", "next"));
    EXPECT_EQ(ReadFile(dir / "other"), "tail\nnext\n");
    EXPECT_FALSE(engine::AppendLine(dir / "no" / "such", "x"));
}

TEST(FileIo, StaleTemporariesOfStoppedWritersAreRemovedAndLiveOnesKept) {
    storage_test::TempDirectory dir;
    // A writer that has stopped: a child that has already exited.
    const pid_t child = ::fork();
    // _exit skips the exit handlers and buffered output inherited from the parent, which a normal
    // exit would run a second time in the child.
    if (child == 0) ::_exit(0);
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
    // The child has been waited for, so it is gone even as a zombie and its id names no running
    // process. The names have the form target.tmp-process-number.
    const std::string dead = "save.tmp-" + std::to_string(child) + "-0";
    const std::string live = "save.tmp-" + std::to_string(::getppid()) + "-3";
    const std::string own = "save.tmp-" + std::to_string(::getpid()) + "-7";
    for (const std::string& name :
         {dead, live, own, std::string("save.tmp-x-1"), std::string("other.tmp-1-1"), std::string("save")})
        ASSERT_TRUE(WriteFileAtomic(dir / name, "x"));
    Log::BeginCapture();
    // Two go: the exited child's, and the one with this process's own id, which counts as stale
    // although the process is running. The parent's stays because the parent is alive,
    // save.tmp-x-1 because x is not a process id, and other.tmp-1-1 because it belongs to another
    // target.
    EXPECT_EQ(engine::RemoveStaleTemporaries(dir / "save"), 2);
    EXPECT_EQ(Log::EndCapture().size(), 1u);
    std::vector<std::string> names = Entries(dir.Path());
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected = {"other.tmp-1-1", "save", live, "save.tmp-x-1"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
    Log::BeginCapture();
    EXPECT_EQ(engine::RemoveStaleTemporaries(dir / "save"), 0);
    EXPECT_TRUE(Log::EndCapture().empty()) << "nothing removed, nothing said";
}

// A host that mirrors the data directory (the browser's database) copies it out when this count moves:
// every change on disk must move it, and reads and changes that did nothing must not.
TEST(FileIo, EveryChangeOnDiskMovesTheStorageChangeCount) {
    storage_test::TempDirectory dir;
    const auto file = dir / "save";
    struct Case {
        const char* what;
        std::function<void()> call;
        bool changes;
    };
    // The cases run in this order on one directory and lean on each other: the kept copy needs the
    // file from the first case, and the removal leaves nothing for the case after it to remove.
    const Case cases[] = {
        {"a replace", [&] { ASSERT_TRUE(WriteFileAtomic(file, "one")); }, true},
        {"a read", [&] { ReadFile(file); }, false},
        {"a kept copy", [&] { ASSERT_TRUE(engine::KeepCopyOf(file, dir / "save.bak")); }, true},
        {"an appended line", [&] { ASSERT_TRUE(engine::AppendLine(dir / "log", "line")); }, true},
        {"a removal", [&] { ASSERT_TRUE(RemoveFile(file)); }, true},
        {"removing what is not there", [&] { ASSERT_TRUE(RemoveFile(file)); }, false},
        {"a write that fails",
         [&] {
             // The hook lets one byte through, so the count must stay still even though the write
             // had begun.
             engine::testing::FailNextAtomicWriteAfter(1);
             Log::BeginCapture();
             EXPECT_FALSE(WriteFileAtomic(file, "two"));
             Log::EndCapture();
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only whether the count moved is compared, not by how much, so a call that makes several
        // changes may add more than one.
        const std::uint64_t before = engine::StorageChanges();
        // A failed ASSERT inside a case returns from its lambda and not from the test, so the
        // later cases still run.
        c.call();
        EXPECT_EQ(engine::StorageChanges() != before, c.changes);
    }
}
