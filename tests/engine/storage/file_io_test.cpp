#include "engine/storage/file_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/storage/temp_directory.h"

using engine::Log;
using engine::ReadFile;
using engine::RemoveFile;
using engine::WriteFileAtomic;

namespace {

std::vector<std::string> Entries(const std::filesystem::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    return names;
}

}  // namespace

TEST(FileIo, WriteThenReadGivesTheSameBytes) {
    storage_test::TempDirectory dir;
    std::string bytes("head\0\r\n\xFFtail", 12);
    ASSERT_TRUE(WriteFileAtomic(dir / "a.bin", bytes));
    EXPECT_EQ(ReadFile(dir / "a.bin"), bytes);
    std::string big(300000, 'x');
    big[123456] = 'y';
    ASSERT_TRUE(WriteFileAtomic(dir / "a.bin", big));
    EXPECT_EQ(ReadFile(dir / "a.bin"), big);
    ASSERT_TRUE(WriteFileAtomic(dir / "a.bin", ""));
    EXPECT_EQ(ReadFile(dir / "a.bin"), "");
    EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"a.bin"});
}

TEST(FileIo, ReplacingKeepsThePermissionsOfTheOldFile) {
    storage_test::TempDirectory dir;
    auto target = dir / "private.json";
    ASSERT_TRUE(WriteFileAtomic(target, "one"));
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
    bool locked = !WriteFileAtomic(dir / "locked" / "probe", "x");  // root ignores permissions

    Log::BeginCapture();
    EXPECT_FALSE(WriteFileAtomic(dir / "no" / "such" / "dir.json", "x"));
    EXPECT_FALSE(WriteFileAtomic(dir / "folder", "x"));  // a directory is never replaced by a file
    if (locked) {
        EXPECT_FALSE(WriteFileAtomic(dir / "locked" / "kept", "new"));
    }
    auto lines = Log::EndCapture();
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
    std::filesystem::create_directory(dir / "folder");
    Log::BeginCapture();
    EXPECT_FALSE(RemoveFile(dir / "folder"));
    EXPECT_EQ(Log::EndCapture().size(), 1u);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "folder"));
}
