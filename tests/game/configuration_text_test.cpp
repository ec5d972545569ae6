// Configuration text that is broken in ways a designer's editor or a bad merge can produce: start-up
// answers the configuration error with the file and the field, whatever the text holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/storage/resources.h"
#include "game/config/configuration.h"
#include "game/flow/game_scene.h"
#include "spine_fixture.h"

using namespace game;

namespace {

class ConfigurationTextTest : public spine_test::SpineTest {
protected:
    // The root is first set to an empty path so that Root() answers the folder the shipped files
    // are copied from. Only after the copy does the root move to the temporary folder, so the
    // broken texts never touch the shipped files.
    void SetUp() override {
        SpineTest::SetUp();
        engine::Resources::SetRoot({});
        shipped = engine::Resources::Root();
        RestoreShippedFiles();
        engine::Resources::SetRoot(resources.Path());
    }
    // Overwriting existing files lets the same copy serve twice: to fill the empty folder in
    // SetUp, and to undo Write after a case.
    void RestoreShippedFiles() {
        for (const char* folder : {"_Configuration", "themes"})
            std::filesystem::copy(
                shipped / folder, resources / folder,
                std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    }
    void Write(const std::string& relative, const std::string& text) {
        std::ofstream(resources / relative, std::ios::binary | std::ios::trunc) << text;
    }
    // Start-up runs several times in one process, so configurations held from the previous run are
    // forgotten first and the files just written are read. The captured lines are joined into one
    // text for searching.
    std::pair<int, std::string> RunStartup() {
        Configuration::ForgetAll();
        engine::Log::BeginCapture();
        const int code = Startup();
        std::string all;
        for (auto& line : engine::Log::EndCapture()) all += line + "\n";
        return {code, all};
    }

    std::filesystem::path shipped;
    storage_test::TempDirectory resources;
};

// Depth 3 around "0" gives [[[0]]]; without an inner text the innermost list is empty.
std::string Nested(size_t depth, const std::string& inner = "") {
    return std::string(depth, '[') + inner + std::string(depth, ']');
}

}  // namespace

TEST_F(ConfigurationTextTest, DeeplyNestedValuesAreAConfigurationErrorNotACrash) {
    struct Case {
        const char* file;
        std::string text;
        std::vector<std::string> mentions;
    };
    // Deep enough that showing the value in the message by recursion overflows the stack.
    const size_t deep = 200000;
    // The nesting sits directly in a field, inside a list element, or inside an object. The
    // message must name the top-level field, such as "PushNodeCurve", and not the inner "time"
    // that holds the brackets.
    const Case cases[] = {
        {"_Configuration/Levels.json",
         R"({"type": "LevelsConfiguration", "NumberOfTutorialLevels": )" + Nested(deep) + "}",
         {"Levels.json", "\"NumberOfTutorialLevels\"", "nested"}},
        {"_Configuration/Gameplay.json",
         R"({"type": "GameplayConfiguration", "PushNodeCurve": [{"time": )" + Nested(deep, "0") + "}]}",
         {"Gameplay.json", "\"PushNodeCurve\""}},
        {"themes/Light.json",
         R"({"type": "ThemeSO", "name": "Light", "nodeMaterials": [{"name": "L1", "color": )" + Nested(deep) +
             "}]}",
         {"Light.json", "\"nodeMaterials\""}},
        {"_Configuration/Levels.json",
         R"({"type": "LevelsConfiguration", "SomethingElse": {"a": )" + Nested(deep) + "}}",
         {"Levels.json", "\"SomethingElse\""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.text.substr(0, 80));
        Write(c.file, c.text);
        auto [code, log] = RunStartup();
        EXPECT_EQ(code, kConfigurationError);
        for (const auto& m : c.mentions) EXPECT_NE(log.find(m), std::string::npos) << "missing " << m;
        // Each text holds at least 400000 brackets, so a log this short cannot contain the value.
        EXPECT_LT(log.size(), 1000u) << "the message shows the field, not the whole value";
        // Without this, the file broken here would still be broken in the next case, and start-up
        // could report that one instead.
        RestoreShippedFiles();
    }
}
