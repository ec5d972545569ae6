/*
 * Checks how FontLibrary keeps font assets by name and turns them into file paths. An asset whose
 * file cannot be used gives an empty path and one log line, and registering a known name changes
 * the existing asset. The library is shared, so the fixture clears it after each test.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/log.h"
#include "engine/world/font_asset.h"

using namespace engine;

namespace {
struct WorldFontTest : ::testing::Test {
    void TearDown() override { FontLibrary::Clear(); }
};
}  // namespace

TEST_F(WorldFontTest, FontsResolveToAFileOrFallBackToTheDefault) {
    // The first lookup needs a real font file to find.
    if (!std::filesystem::exists("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"))
        GTEST_SKIP() << "the DejaVu fonts are not installed";
    auto regular = FontLibrary::Register("Main", "DejaVuSans.ttf");
    EXPECT_EQ(std::filesystem::path(FontLibrary::FilePath(regular.get())).filename(), "DejaVuSans.ttf");
    EXPECT_TRUE(std::filesystem::exists(FontLibrary::FilePath(regular.get())));
    EXPECT_EQ(FontLibrary::FilePath(nullptr), "");

    struct Case {
        const char* fileName;
        const char* logged;
    };
    // A missing file and a name with directories in it are refused with different messages, but
    // both end in an empty path.
    for (const Case& c : {Case{"NoSuchFace.ttf", "was not found"}, Case{"../../etc/passwd", "not a plain"},
                          Case{"/etc/passwd", "not a plain"}}) {
        FontAsset font{"broken", c.fileName, false};
        Log::BeginCapture();
        EXPECT_EQ(FontLibrary::FilePath(&font), "") << c.fileName;
        EXPECT_EQ(FontLibrary::FilePath(&font), "") << c.fileName;  // reported once
        auto lines = Log::EndCapture();
        ASSERT_EQ(lines.size(), 1u) << c.fileName;
        EXPECT_NE(lines[0].find(c.logged), std::string::npos) << lines[0];
    }
}

TEST_F(WorldFontTest, RegisteringANameAgainUpdatesTheSharedAsset) {
    auto first = FontLibrary::Register("Title", "DejaVuSans.ttf");
    auto again = FontLibrary::Register("Title", "DejaVuSans-Bold.ttf", true);
    // The same pointer comes back, so code that kept the first one sees the new file name and
    // weight.
    EXPECT_EQ(first, again);
    EXPECT_EQ(first->fileName, "DejaVuSans-Bold.ttf");
    EXPECT_TRUE(first->bold);
    EXPECT_EQ(FontLibrary::Find("Title"), first);
    EXPECT_EQ(FontLibrary::Find("Body"), nullptr);
}
