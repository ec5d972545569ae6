/*
 * Checks where the data directory lands for different environments and overrides, and which file
 * names it accepts. The override and the environment are shared by the whole process, so each test
 * sets the override itself, and the environment cases first clear it with an empty path because a
 * set override wins. Path() is expected to create the directory as well as name it, so the tests
 * also look on the disk.
 */
#include "engine/storage/data_directory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/storage/temp_directory.h"

using engine::DataDirectory;

namespace {

// Sets or clears an environment variable for one test and puts the old value back afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // Copied before the change, because setenv and unsetenv may invalidate the pointer getenv
        // returned.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value != nullptr)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    // Just the pointer is kept and the destructor uses it again, so the name must outlive the
    // object; a string literal does.
    const char* name_;
    // Empty when the variable was unset, which differs from set to "": the first is undone with
    // unsetenv, the second with setenv.
    std::optional<std::string> old_;
};

}  // namespace

TEST(DataDirectory, FollowsTheEnvironmentAndIsCreatedWithParents) {
    storage_test::TempDirectory dir;
    std::string home = (dir / "home").string();
    std::string xdg = (dir / "xdg" / "deep").string();
    struct Case {
        const char* name;
        const char* xdgValue;  // nullptr: unset
        std::filesystem::path expected;
    };
    const Case cases[] = {
        {"absolute XDG_DATA_HOME", xdg.c_str(), dir / "xdg" / "deep" / "mergeline"},
        {"unset XDG_DATA_HOME", nullptr, dir / "home" / ".local" / "share" / "mergeline"},
        {"empty XDG_DATA_HOME", "", dir / "home" / ".local" / "share" / "mergeline"},
        {"relative XDG_DATA_HOME", "relative/data", dir / "home" / ".local" / "share" / "mergeline"},
    };
    DataDirectory::SetOverride({});
    ScopedEnv homeEnv("HOME", home.c_str());
    for (const auto& c : cases) {
        ScopedEnv xdgEnv("XDG_DATA_HOME", c.xdgValue);
        EXPECT_EQ(DataDirectory::Path(), c.expected) << c.name;
        EXPECT_TRUE(std::filesystem::is_directory(c.expected)) << c.name;
    }
    EXPECT_FALSE(std::filesystem::exists("relative")) << "a relative XDG_DATA_HOME must not be used";
}

TEST(DataDirectory, OverrideWinsAndIsMadeAbsolute) {
    storage_test::TempDirectory dir;
    ScopedEnv xdgEnv("XDG_DATA_HOME", (dir / "xdg").c_str());
    DataDirectory::SetOverride(dir / "given" / "data");
    EXPECT_EQ(DataDirectory::Path(), dir / "given" / "data");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "given" / "data"));
    EXPECT_EQ(DataDirectory::File("prefs.json"), dir / "given" / "data" / "prefs.json");

    auto oldCwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    // Given while the test directory is the current one and read after moving back, so dir/rel
    // comes out only if SetOverride resolves the path at once.
    DataDirectory::SetOverride("rel");
    std::filesystem::current_path(oldCwd);
    EXPECT_EQ(DataDirectory::Path(), dir / "rel");

    DataDirectory::SetOverride({});
    EXPECT_EQ(DataDirectory::Path(), dir / "xdg" / "mergeline");
}

TEST(DataDirectory, FileRefusesNamesThatLeaveTheDirectory) {
    storage_test::TempDirectory dir;
    DataDirectory::SetOverride(dir.Path());
    // Two dots anywhere are refused, even in "a..b", which would stay inside; one leading dot is
    // fine.
    for (const char* name : {"", ".", "..", "../prefs.json", "a/b", "/etc/passwd", "a..b", "sub/"})
        EXPECT_THROW(DataDirectory::File(name), std::invalid_argument) << '"' << name << '"';
    EXPECT_EQ(DataDirectory::File(".hidden"), dir / ".hidden");
    DataDirectory::SetOverride({});
}
