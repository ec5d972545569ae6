/*
 * Checks the key-value preferences kept in memory and stored as prefs.json in the data directory.
 * Setters change memory, Save writes the file, and Reset drops memory so that the next lookup
 * reads the file again; the tests use Reset as a restart. Because that state is shared by the
 * process, the fixture clears it before and after each test. Expected failures run under a log
 * capture.
 */
#include "engine/storage/preferences.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/core/log.h"
#include "engine/storage/data_directory.h"
#include "engine/storage/file_io.h"
#include "engine/storage/json.h"
#include "engine/storage/temp_directory.h"

using engine::Log;
using engine::Preferences;

namespace {

// Each test gets its own data directory and starts from nothing in memory.
class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::DataDirectory::SetOverride(dir.Path());
        Preferences::Reset();
    }
    void TearDown() override {
        Preferences::Reset();
        engine::DataDirectory::SetOverride({});
    }
    std::filesystem::path File() const { return dir / "prefs.json"; }
    // A failed ASSERT leaves only this helper: the test is marked as failed, but its body goes on.
    void WriteFile(const std::string& text) { ASSERT_TRUE(engine::WriteFileAtomic(File(), text)); }

    // A fixture member is destroyed after TearDown, so the override is cleared before the
    // directory disappears.
    storage_test::TempDirectory dir;
};

}  // namespace

TEST_F(PreferencesTest, SavedValuesComeBackAfterARestart) {
    Preferences::SetInt("best", 2048);
    Preferences::SetInt("negative", -7);
    Preferences::SetFloat("volume", 0.35f);
    Preferences::SetString("name", "Anna \"A\" \xC3\xA9");
    ASSERT_TRUE(Preferences::Save());
    Preferences::Reset();
    EXPECT_EQ(Preferences::GetInt("best"), 2048);
    EXPECT_EQ(Preferences::GetInt("negative"), -7);
    EXPECT_EQ(Preferences::GetFloat("volume"), 0.35f);
    EXPECT_EQ(Preferences::GetString("name"), "Anna \"A\" \xC3\xA9");
    // 0.35f widened directly to double would be written starting 0.34999999, so this finds out
    // whether the float's short text reached the file.
    EXPECT_NE(engine::ReadFile(File())->find("\"volume\":0.35"), std::string::npos)
        << *engine::ReadFile(File());
}

TEST_F(PreferencesTest, UnsavedChangesAreLostOnReset) {
    Preferences::SetInt("a", 1);
    ASSERT_TRUE(Preferences::Save());
    Preferences::SetInt("a", 2);
    Preferences::SetInt("b", 3);
    Preferences::Reset();
    EXPECT_EQ(Preferences::GetInt("a"), 1);
    EXPECT_FALSE(Preferences::HasKey("b"));
}

TEST_F(PreferencesTest, WrongTypesAndRangesReadAsTheDefault) {
    WriteFile(R"({"int":5,"float":2.5,"string":"s","big":3000000000,"small":-3000000000,
                 "huge":1e300,"flag":true,"list":[1],"nothing":null})");
    struct Case {
        const char* key;
        int asInt;
        float asFloat;
        std::string asString;
    };
    // Integers read as floats too, but 2.5 is not cut down to an int. 3000000000 is above the int
    // maximum of 2147483647, so GetInt gives the default while GetFloat gives 3e9; 1e300 is beyond
    // float as well. Booleans, lists and null never convert.
    const Case cases[] = {
        {"int", 5, 5.f, "d"},       {"float", -1, 2.5f, "d"},  {"string", -1, -1.f, "s"},
        {"big", -1, 3e9f, "d"},     {"small", -1, -3e9f, "d"}, {"huge", -1, -1.f, "d"},
        {"flag", -1, -1.f, "d"},    {"list", -1, -1.f, "d"},   {"nothing", -1, -1.f, "d"},
        {"missing", -1, -1.f, "d"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Preferences::GetInt(c.key, -1), c.asInt) << c.key;
        EXPECT_EQ(Preferences::GetFloat(c.key, -1.f), c.asFloat) << c.key;
        EXPECT_EQ(Preferences::GetString(c.key, "d"), c.asString) << c.key;
        // HasKey asks whether the key is there, not whether its value is usable: even null counts
        // as present.
        EXPECT_EQ(Preferences::HasKey(c.key), std::string(c.key) != "missing") << c.key;
    }
}

TEST_F(PreferencesTest, BrokenFileReadsAsEmptyAndIsKeptAside) {
    // The first and third texts do not parse. The other two are valid JSON but not an object, so
    // they hold no keys and are treated as broken too.
    const char* cases[] = {"{\"best\": 12", "[1, 2]", "", "\"text\""};
    for (const char* text : cases) {
        // Forgets what the previous pass loaded, so that the lookup below reads the new text.
        Preferences::Reset();
        WriteFile(text);
        Log::BeginCapture();
        EXPECT_EQ(Preferences::GetInt("best", -1), -1) << text;
        EXPECT_FALSE(Preferences::HasKey("best"));
        auto lines = Log::EndCapture();
        // Two lookups but one line: the broken file is moved aside and reported on the first, and
        // the second does not report it again.
        ASSERT_EQ(lines.size(), 1u) << text;
        EXPECT_NE(lines[0].find(File().string()), std::string::npos) << lines[0];
        // The same name is used on each pass, so an older .bad file gives way to the newest.
        EXPECT_EQ(engine::ReadFile(dir / "prefs.json.bad"), text);
        EXPECT_FALSE(std::filesystem::exists(File()));
    }
    Preferences::SetInt("best", 4);
    ASSERT_TRUE(Preferences::Save());
    Preferences::Reset();
    EXPECT_EQ(Preferences::GetInt("best"), 4);
}

TEST_F(PreferencesTest, DeleteKeyAndDeleteAll) {
    Preferences::SetInt("a", 1);
    Preferences::SetString("b", "x");
    Preferences::DeleteKey("a");
    Preferences::DeleteKey("never there");
    EXPECT_FALSE(Preferences::HasKey("a"));
    EXPECT_TRUE(Preferences::HasKey("b"));
    ASSERT_TRUE(Preferences::Save());

    // No Save follows: DeleteAll must remove the file by itself, or the saved "b" would return
    // after Reset.
    Preferences::DeleteAll();
    EXPECT_FALSE(Preferences::HasKey("b"));
    EXPECT_FALSE(std::filesystem::exists(File()));
    Preferences::Reset();
    EXPECT_FALSE(Preferences::HasKey("b"));
}

TEST_F(PreferencesTest, NonFiniteFloatsAreRefusedAndTheOldValueKept) {
    Preferences::SetFloat("volume", 0.5f);
    Log::BeginCapture();
    Preferences::SetFloat("volume", std::numeric_limits<float>::quiet_NaN());
    Preferences::SetFloat("volume", std::numeric_limits<float>::infinity());
    // JSON cannot express NaN or infinity, so each is refused when set, with one line, and not
    // later when saving.
    EXPECT_EQ(Log::EndCapture().size(), 2u);
    EXPECT_EQ(Preferences::GetFloat("volume"), 0.5f);
}

TEST_F(PreferencesTest, FailedSaveKeepsTheOldFile) {
    Preferences::SetInt("a", 1);
    ASSERT_TRUE(Preferences::Save());
    Preferences::SetInt("a", 2);
    engine::testing::FailNextAtomicWriteAfter(3);
    Log::BeginCapture();
    EXPECT_FALSE(Preferences::Save());
    Log::EndCapture();
    // Memory holds 2 and the disk 1 at this point; dropping memory makes the lookup show what the
    // failed save left on disk.
    Preferences::Reset();
    EXPECT_EQ(Preferences::GetInt("a"), 1);
}
