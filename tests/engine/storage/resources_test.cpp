/*
 * Checks how resource folders and fonts are found below a root directory, and how that root is
 * chosen. The root set with SetRoot is shared by the process, so the fixture points it at its own
 * temporary directory and clears it afterwards. The last test does without the fixture because it
 * needs the root unset, missing and valid in turn.
 */
#include "engine/storage/resources.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/storage/file_io.h"
#include "engine/storage/temp_directory.h"

using engine::Resources;

namespace {

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override { Resources::SetRoot(dir.Path()); }
    void TearDown() override { Resources::SetRoot({}); }
    void Put(const std::filesystem::path& relative, const std::string& text) {
        // The folders are made first because WriteFileAtomic fails when the parent is missing.
        std::filesystem::create_directories((dir.Path() / relative).parent_path());
        ASSERT_TRUE(engine::WriteFileAtomic(dir.Path() / relative, text));
    }

    storage_test::TempDirectory dir;
};

}  // namespace

TEST_F(ResourcesTest, ReadFolderAnswersTheJsonFilesSortedByName) {
    Put("_Configuration/b.json", "{\"b\":1}");
    Put("_Configuration/A.json", "{}");
    Put("_Configuration/a.json", "[]");
    Put("_Configuration/notes.txt", "not json");
    Put("_Configuration/b.json.bak", "old");
    Put("_Configuration/nested/c.json", "{}");
    // A folder whose name ends in .json must not be taken for a file.
    std::filesystem::create_directories(dir / "_Configuration" / "folder.json");
    Put("themes/dark.json", "{}");

    auto files = Resources::ReadFolder("_Configuration");
    std::vector<std::string> names;
    for (const auto& f : files) names.push_back(f.fileName);
    // Names compare by byte, so "A" (65) comes before "a" (97); the two files are distinct only on
    // a case-sensitive file system.
    EXPECT_EQ(names, (std::vector<std::string>{"A.json", "a.json", "b.json"}));
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[2].path, dir / "_Configuration" / "b.json");
    EXPECT_EQ(files[2].text, "{\"b\":1}");

    EXPECT_EQ(Resources::ReadFolder("themes").size(), 1u);
    EXPECT_TRUE(Resources::ReadFolder("missing").empty());
}

TEST_F(ResourcesTest, FolderAndFontNamesMustStayInsideTheRoot) {
    // "a/../../b" starts inside but climbs one level above the root, so checking only the start of
    // the path would miss it.
    for (const char* folder : {"", "..", "../etc", "a/../../b", "/etc"})
        EXPECT_THROW(Resources::ReadFolder(folder), std::invalid_argument) << folder;
    // Stricter than for folders: "a/x.ttf" would stay inside, yet a font must be a bare file name.
    for (const char* font : {"", "..", "../x.ttf", "a/x.ttf", "/etc/passwd"})
        EXPECT_THROW(Resources::FindFont(font), std::invalid_argument) << font;
}

TEST_F(ResourcesTest, FontsPreferTheShippedCopyThenTheSystemOne) {
    Put("fonts/Game.ttf", "font bytes");
    Put("fonts/DejaVuSans.ttf", "ours");
    EXPECT_EQ(Resources::FindFont("Game.ttf"), dir / "fonts" / "Game.ttf");
    EXPECT_EQ(Resources::FindFont("DejaVuSans.ttf"), dir / "fonts" / "DejaVuSans.ttf");
    // An unknown font answers an empty path and does not throw, unlike a refused name.
    EXPECT_EQ(Resources::FindFont("NoSuchFont.ttf"), std::filesystem::path());
    std::filesystem::remove(dir / "fonts" / "DejaVuSans.ttf");
    std::filesystem::path system = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    // The system font is not installed on every machine, so the fallback is checked only where the
    // file exists.
    if (std::filesystem::exists(system)) {
        EXPECT_EQ(Resources::FindFont("DejaVuSans.ttf"), system);
    }
}

TEST(Resources, RootFallsBackWhenTheOverrideIsMissing) {
    storage_test::TempDirectory dir;
    Resources::SetRoot({});
    // The fallback differs between builds, so the one found with no override becomes the reference
    // for the checks below.
    auto found = Resources::Root();
    ASSERT_FALSE(found.empty()) << "the source tree's resources exist in every build";
    EXPECT_TRUE(std::filesystem::is_directory(found));

    Resources::SetRoot(dir / "absent");
    engine::Log::BeginCapture();
    // A missing override is reported in one line and passed over, not answered as a root that does
    // not exist.
    EXPECT_EQ(Resources::Root(), found);
    EXPECT_EQ(engine::Log::EndCapture().size(), 1u);

    Resources::SetRoot(dir.Path());
    EXPECT_EQ(Resources::Root(), dir.Path());
    Resources::SetRoot({});
    // Clearing the override must bring the fallback back, so no earlier root may stick.
    EXPECT_EQ(Resources::Root(), found);
}
