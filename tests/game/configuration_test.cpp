/*
 * Checks that the game's settings load from asset files, that a broken asset stops startup with a
 * log naming the fault, that lookups behave at their edges, and that clearing the game's files
 * leaves nothing unreported. Tests of altered assets share one path: copy the shipped resources to
 * a temporary folder, point the resource root there, overwrite a file, then run startup while
 * capturing its log. Loaded settings sit in process-wide instances, so they must be forgotten
 * before startup runs again on changed files. Lookup tests instead edit those instances in place
 * once startup has succeeded.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/storage/preferences.h"
#include "game/config/assets_configuration.h"
#include "game/config/audio_configuration.h"
#include "game/config/gameplay_configuration.h"
#include "game/config/gui_configuration.h"
#include "game/config/levels_configuration.h"
#include "game/flow/game_manager.h"
#include "game/flow/game_scene.h"
#include "game/persistence/player_progress_helper.h"
#include "spine_fixture.h"

using namespace game;

namespace {

// Adds to the base fixture a second temporary folder that stands in for the resource root, plus
// helpers to fill it, overwrite single files and run startup against it.
class ConfigurationTest : public spine_test::SpineTest {
protected:
    // A copy of the shipped resources that a test may break.
    std::filesystem::path CopyShippedResources() {
        // An earlier call may have left the root on the temporary folder. Clearing it first makes
        // the next line answer the shipped folder; otherwise the copy would have the same folder
        // as source and target.
        engine::Resources::SetRoot({});
        const auto shipped = engine::Resources::Root();
        // Without an overwrite option, copying onto existing files is an error, so a test that
        // calls this twice has to delete both folders in between.
        std::filesystem::copy(shipped / "_Configuration", resources / "_Configuration",
                              std::filesystem::copy_options::recursive);
        std::filesystem::copy(shipped / "themes", resources / "themes",
                              std::filesystem::copy_options::recursive);
        // Switched only after both copies are done, so that startup reads the copy and later
        // writes never touch the shipped files.
        engine::Resources::SetRoot(resources.Path());
        return resources.Path();
    }
    // Replaces the whole file, or creates it, but does not create folders. The temporary stream
    // closes at the end of the statement, so the text is on disk before startup reads it.
    void Write(const std::string& relative, const std::string& text) {
        std::ofstream(resources / relative, std::ios::binary | std::ios::trunc) << text;
    }
    // Startup's answer and what it logged.
    std::pair<int, std::string> RunStartup() {
        // Startup runs many times within one process. Settings from the previous run have to go
        // first, or the files just written might not decide the result.
        Configuration::ForgetAll();
        // The capture wraps Startup alone, so the text searched afterwards holds nothing from the
        // copying or from an earlier case.
        engine::Log::BeginCapture();
        const int code = Startup();
        auto lines = engine::Log::EndCapture();
        std::string all;
        for (auto& l : lines) all += l + "\n";
        return {code, all};
    }

    // Separate from the fixture's data folder, which holds the saved files that the last test
    // clears.
    storage_test::TempDirectory resources;
};

// Straight-line distance over red, green and blue; alpha is ignored. A difference of 0.1 in each
// channel gives about 0.17, enough for the 0.12 limit between two nodes but not for the 0.25 limit
// against the background.
float ColourDistance(engine::Color a, engine::Color b) {
    return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b));
}

// Looks for a neighbouring pair whose left value is greater than or equal to the right one. The
// rise must therefore be strict: {0, 10, 10} fails, while an empty or one-entry list passes.
bool Rising(const std::vector<int>& values) {
    return std::adjacent_find(values.begin(), values.end(), std::greater_equal<int>()) == values.end();
}

}  // namespace

TEST_F(ConfigurationTest, ShippedAssetsLoadWithTheDesignerValues) {
    ASSERT_EQ(Startup(), 0);
    const auto& gameplay = GameplayConfiguration::instance();
    EXPECT_EQ(gameplay.BoardSize, (Vector2Int{3, 3}));
    EXPECT_EQ(gameplay.ExtraMovesOnStart, 3);
    EXPECT_EQ(gameplay.NumberOfNodesOnStart_3x3, 3);
    EXPECT_EQ(gameplay.NumberOfNodesOnStart_4x4, 4);
    EXPECT_EQ(gameplay.NeightboursToMerge, 3);
    EXPECT_FALSE(gameplay.CheckBoardFromLowerToHigher);
    EXPECT_FALSE(gameplay.AvoidDeadBoards) << "refills follow the spawn rule alone";
    EXPECT_EQ(LevelsConfiguration::instance().NumberOfTutorialLevels, 2);
    for (const auto* list : {&gameplay.LevelUpExperience, &gameplay.ComboExperience}) {
        EXPECT_GE(list->size(), 8u);
        EXPECT_TRUE(Rising(*list));
    }
    EXPECT_EQ(gameplay.ComboExperience[0], 0) << "every check that ends without a chain awards entry 0";
    // Three line breaks split the text into four lines.
    EXPECT_EQ(std::count(gameplay.LevelSizeConfirmText.begin(), gameplay.LevelSizeConfirmText.end(), '\n'),
              3);
    EXPECT_NE(gameplay.LevelSizeConfirmText.find("<SIZE>"), std::string::npos);
    EXPECT_EQ(std::count(gameplay.LevelSizeConfirmText.begin(), gameplay.LevelSizeConfirmText.end(), '?'), 1)
        << "the question is asked once";

    const auto& themes = AssetsConfiguration::instance().themes;
    // An assertion rather than an expectation, because the next lines index both themes.
    ASSERT_EQ(themes.size(), 2u);
    EXPECT_EQ(themes[0]->gameplayScreen, GUIScreenType::GameplayWhite);
    EXPECT_EQ(themes[0]->loseScreen, GUIScreenType::GameoverLoseWhite);
    EXPECT_EQ(themes[1]->gameplayScreen, GUIScreenType::GameplayBlack);
    EXPECT_EQ(themes[1]->loseScreen, GUIScreenType::GameoverLoseBlack);
    for (const auto& theme : themes) {
        SCOPED_TRACE(theme->name);
        ASSERT_GE(theme->nodeMaterials.size(), 10u);
        ASSERT_TRUE(theme->backgroundColor && theme->fontMaterial && theme->lineGOMat &&
                    theme->lineGOCrossMat);
        for (size_t i = 0; i < theme->nodeMaterials.size(); ++i) {
            const auto& m = theme->nodeMaterials[i];
            // Compares pointers, so the library has to hold this very material. Two different
            // materials sharing a name, even across themes, would fail here for one of them.
            EXPECT_EQ(engine::MaterialLibrary::Find(m->name), m) << "registered under its name";
            EXPECT_GT(ColourDistance(m->color, theme->backgroundColor->color), 0.25f) << m->name;
            // Starting below i compares each pair once and never a material with itself.
            for (size_t j = 0; j < i; ++j)
                EXPECT_GT(ColourDistance(m->color, theme->nodeMaterials[j]->color), 0.12f)
                    << m->name << " looks like " << theme->nodeMaterials[j]->name;
        }
    }
}

TEST_F(ConfigurationTest, ABrokenAssetStopsStartupNamingTheFileAndTheField) {
    // The file path is relative to the resource root and the text replaces that file entirely.
    // Each mention is searched as plain text; keeping the quotes makes "themes" differ from
    // "themes[1]".
    struct Case {
        const char* file;
        std::string text;
        std::vector<std::string> mentions;
    };
    // Supplies both experience lists, so that the appended field is what startup objects to. It
    // ends in a comma, so a case adds its field and the closing brace. The case that repeats
    // ComboExperience expects the later, empty list to be the one judged.
    const std::string gameplayHead =
        R"({"type": "GameplayConfiguration", "LevelUpExperience": [10], "ComboExperience": [0], )";
    // Some values sit just past a limit. 3.4028236e38 is beyond the point where rounding still
    // gives the largest float, so it must be refused. Curve times 1 then 0 run backwards, and the
    // log must name the second key, index 1. Two numeral colours for one material must be refused
    // even though one of them is null.
    const Case cases[] = {
        {"_Configuration/Gameplay.json",
         gameplayHead + R"("PlayerLives": 7})",
         {"Gameplay.json", "\"PlayerLives\"", "1 to 3"}},
        {"_Configuration/Gameplay.json",
         gameplayHead + R"("NeightboursToMerge": "three"})",
         {"Gameplay.json", "\"NeightboursToMerge\""}},
        {"_Configuration/Gameplay.json",
         gameplayHead + R"("NumberOfNodesOnStart_4x4": 0})",
         {"\"NumberOfNodesOnStart_4x4\"", "1 to 11"}},
        {"_Configuration/Gameplay.json",
         gameplayHead + R"("PlayerLifes": 2})",
         {"Gameplay.json", "\"PlayerLifes\"", "no such field"}},
        {"_Configuration/Gameplay.json", gameplayHead + R"("BoardSize": [3]})", {"\"BoardSize\""}},
        {"_Configuration/Gameplay.json", gameplayHead + R"("glowtime": 3.4028236e38})", {"\"glowtime\""}},
        {"_Configuration/Gameplay.json",
         R"({"type": "GameplayConfiguration", "ComboExperience": [0]})",
         {"\"LevelUpExperience\""}},
        {"_Configuration/Gameplay.json",
         gameplayHead + R"("ComboExperience": []})",
         {"\"ComboExperience\"", "at least 1"}},
        {"_Configuration/Gameplay.json",
         gameplayHead + R"("PushNodeCurve": [{"time": 1}, {"time": 0}]})",
         {"\"PushNodeCurve[1]\""}},
        {"_Configuration/Gameplay.json",
         "{\"type\": \"GameplayConfiguration\",",
         {"Gameplay.json", "not valid JSON"}},
        {"_Configuration/Gameplay.json", R"({"PlayerLives": 2})", {"Gameplay.json", "\"type\""}},
        {"_Configuration/Gameplay.json",
         R"({"type": "SomethingElse"})",
         {"no asset of type GameplayConfiguration"}},
        {"_Configuration/Levels.json",
         R"({"type": "LevelsConfiguration", "NumberOfTutorialLevels": 1.5})",
         {"Levels.json", "\"NumberOfTutorialLevels\""}},
        {"_Configuration/GUI.json",
         R"({"type": "GUIConfiguration", "AllGUIScreens": [{"screenType": "Gamplay", "template": "x"}]})",
         {"GUI.json", "\"AllGUIScreens[0].screenType\""}},
        {"_Configuration/Audio.json",
         R"({"type": "AudioConfiguration", "_clipsArray_2": [""]})",
         {"Audio.json", "\"_clipsArray_2[0]\""}},
        {"_Configuration/Assets.json",
         R"({"type": "AssetsConfiguration", "themes": ["Light", "Neon"]})",
         {"Assets.json", "\"themes[1]\"", "Neon"}},
        {"_Configuration/Assets.json",
         R"({"type": "AssetsConfiguration", "themes": []})",
         {"Assets.json", "\"themes\""}},
        {"themes/Dark.json",
         R"({"type": "ThemeSO", "name": "Dark", "nodeMaterials": []})",
         {"Dark.json", "\"nodeMaterials\""}},
        {"themes/Dark.json",
         R"({"type": "ThemeSO", "name": "Dark", "nodeMaterials": [{"name": "D1", "color": "#12"}]})",
         {"Dark.json", "\"nodeMaterials[0].color\""}},
        {"themes/Dark.json",
         R"({"type": "ThemeSO", "name": "Dark", "nodeMaterials": [{"name": "D1", "color": "#123456"}], "fontMaterial": {"name": "F", "fileName": "../../etc/passwd"}})",
         {"Dark.json", "\"fontMaterial.fileName\""}},
        {"themes/Dark.json",
         R"({"type": "ThemeSO", "name": "Dark", "nodeMaterials": ["NotDefinedAnywhere"]})",
         {"Dark.json", "\"nodeMaterials[0]\"", "NotDefinedAnywhere"}},
        {"themes/Dark.json",
         R"({"type": "ThemeSO", "name": "Dark", "nodeMaterials": [{"name": "D1", "color": "#123456"}], "numeralColors": ["white"]})",
         {"Dark.json", "\"numeralColors[0]\"", "white"}},
        {"themes/Dark.json",
         R"({"type": "ThemeSO", "name": "Dark", "nodeMaterials": [{"name": "D1", "color": "#123456"}], "numeralColors": [null, "#FFFFFF"]})",
         {"Dark.json", "\"numeralColors\"", "2 colours for 1 node materials"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Every case starts from intact files, so one broken asset cannot hide or cause the
        // failure expected of the next.
        CopyShippedResources();
        Write(c.file, c.text);
        auto [code, log] = RunStartup();
        EXPECT_EQ(code, kConfigurationError);
        for (const auto& m : c.mentions)
            EXPECT_NE(log.find(m), std::string::npos) << "missing " << m << " in: " << log;
        // Clears the way for the next copy, which would fail on files that already exist.
        std::filesystem::remove_all(resources.Path() / "_Configuration");
        std::filesystem::remove_all(resources.Path() / "themes");
    }
}

TEST_F(ConfigurationTest, TheFirstFileOfATypeCountsWhateverItsName) {
    CopyShippedResources();
    std::filesystem::remove(resources / "_Configuration/Levels.json");
    // Written before the aa file so that creation order and name order disagree. Startup has to
    // pick by name, giving 4 and not 9.
    Write("_Configuration/zz-other.json", R"({"type": "LevelsConfiguration", "NumberOfTutorialLevels": 9})");
    Write("_Configuration/aa-first.json", R"({"type": "LevelsConfiguration", "NumberOfTutorialLevels": 4})");
    // Not valid JSON, so startup would fail if it read files of this kind as assets.
    Write("_Configuration/notes.txt", "not an asset");
    ASSERT_EQ(RunStartup().first, 0);
    EXPECT_EQ(LevelsConfiguration::instance().NumberOfTutorialLevels, 4);
}

TEST_F(ConfigurationTest, MissingKeysKeepTheDefaults) {
    CopyShippedResources();
    // Only the two experience lists are given. Several defaults differ from the shipped values,
    // such as a 5 by 5 board against 3 by 3, so shipped settings that lingered would show up
    // below.
    Write("_Configuration/Gameplay.json",
          R"({"type": "GameplayConfiguration", "LevelUpExperience": [10], "ComboExperience": [0]})");
    ASSERT_EQ(RunStartup().first, 0);
    const auto& g = GameplayConfiguration::instance();
    EXPECT_EQ(g.GridSize, (engine::Vec2{1, 1}));
    EXPECT_EQ(g.nodeDropTime, 0.2f);
    EXPECT_EQ(g.howManyNodesOnBeginning, 5);
    EXPECT_EQ(g.timeToShowLoseScreen, 1.f);
    EXPECT_EQ(g.NeightboursToMerge, 2);
    EXPECT_EQ(g.RemoveTopValuesFromRandomNodes, 2);
    EXPECT_EQ(g.ExtraMovesOnStart, 1);
    EXPECT_EQ(g.BoardSize, (Vector2Int{5, 5}));
    EXPECT_TRUE(g.PushNodeCurve.Empty());
}

TEST_F(ConfigurationTest, TheLargestFloatReadsAsWrittenInItsShortestText) {
    CopyShippedResources();
    Write("_Configuration/Gameplay.json",
          R"({"type": "GameplayConfiguration", "LevelUpExperience": [10], "ComboExperience": [0], )"
          R"("glowtime": 3.4028235e38, "nodeDropTime": -3.4028235e38})");
    ASSERT_EQ(RunStartup().first, 0);
    // The text is slightly above the exact largest float, about 3.40282347e38, yet rounds to it. A
    // range check made on the wider double before rounding would wrongly refuse it.
    EXPECT_EQ(GameplayConfiguration::instance().glowtime, std::numeric_limits<float>::max());
    EXPECT_EQ(GameplayConfiguration::instance().nodeDropTime, -std::numeric_limits<float>::max());
}

TEST_F(ConfigurationTest, LookupsClampPastTheEndOfTheirTables) {
    ASSERT_EQ(Startup(), 0);
    auto& g = GameplayConfiguration::instance();
    // Small tables replace the shipped ones in the live instance, so the expected answers do not
    // depend on the designers' numbers. Index 40 falls back to the last entry, 25.
    g.ComboExperience = {0, 10, 25};
    EXPECT_EQ(g.GetComboExp(0), 0);
    EXPECT_EQ(g.GetComboExp(2), 25);
    EXPECT_EQ(g.GetComboExp(40), 25);
    EXPECT_EQ(g.GetComboExp(-1), 0) << "a negative combo takes the first entry instead of reading outside";
    g.LevelUpExperience = {30, 60, 100};
    // The level is a zero-based index: 1 reads the second entry.
    EXPECT_EQ(g.GetPlayerExperienceToLevelUp(1), 60);
    EXPECT_EQ(g.GetPlayerExperienceToLevelUp(9), 100) << "players past the table keep needing its last entry";
    g.MaxNodeExperience = {};
    EXPECT_EQ(g.GetMaxNodeExp(3), 0) << "an empty table (allowed: nothing reads it) answers 0";

    const auto& audio = AudioConfiguration::instance();
    // Outside the range the answer is null, whereas array 19 exists and is merely empty. Callers
    // must tell the two apart before dereferencing.
    EXPECT_EQ(audio.GetSoundArray(20), nullptr);
    EXPECT_EQ(audio.GetSoundArray(-1), nullptr);
    ASSERT_NE(audio.GetSoundArray(3), nullptr);
    EXPECT_EQ(*audio.GetSoundArray(3), (std::vector<AudioClipRef>{{"Merge"}}));
    EXPECT_TRUE(audio.GetSoundArray(19)->empty());
}

TEST_F(ConfigurationTest, TheEarlierScreenTemplateOfATypeWins) {
    ASSERT_EQ(Startup(), 0);
    // Both templates are registered, so only the order of the list can make the first win. The
    // result is compared by address.
    auto& first = engine::TemplateLibrary::Instance().Create("ConfigTest_WinA");
    engine::TemplateLibrary::Instance().Create("ConfigTest_WinB");
    auto& gui = GUIConfiguration::instance();
    // The Tutorial entry names a template that was never created, and Reshuffle has no entry at
    // all; both must answer null.
    gui.AllGUIScreens = {{GUIScreenType::Tutorial, {"ConfigTest_Missing"}},
                         {GUIScreenType::GameoverWin, {"ConfigTest_WinA"}},
                         {GUIScreenType::GameoverWin, {"ConfigTest_WinB"}}};
    EXPECT_EQ(gui.GetGUIScreen(GUIScreenType::GameoverWin), &first);
    EXPECT_EQ(gui.GetGUIScreen(GUIScreenType::Tutorial), nullptr)
        << "a template that is not registered is none";
    EXPECT_EQ(gui.GetGUIScreen(GUIScreenType::Reshuffle), nullptr);
}

TEST_F(ConfigurationTest, ClearAllGameFilesRemovesEveryFileTheGameKeepsAndAnswersWhatStays) {
    engine::Preferences::Reset();
    engine::Preferences::SetInt("volume", 3);
    ASSERT_TRUE(engine::Preferences::Save());
    ASSERT_TRUE(PlayerProgressHelper::SavePlayerProgress(PlayerProgress{}));
    // The second save has a previous file to keep, which is where the backup checked below comes
    // from.
    ASSERT_TRUE(PlayerProgressHelper::SavePlayerProgress(PlayerProgress{}));
    // The numbered names leave gaps on purpose: a search that counted up and stopped at the first
    // missing number would never reach vexpp.bad.7.
    for (const char* name : {"vexpp.bad", "vexpp.bad.1", "vexpp.bad.7", "analytics.jsonl", "prefs.json.bad",
                             "stats.json", "stats.json.bad", "stats.json.bad.3"})
        ASSERT_TRUE(engine::WriteFileAtomic(data / name, "x"));
    // A folder whose name fits the pattern of the game's files. It has content, so the test can
    // also prove that nothing inside was deleted.
    std::filesystem::create_directories(data / "vexpp.bad.2" / "inside");
    ASSERT_TRUE(std::filesystem::exists(data / "vexpp.bak"));

    const auto left = PlayerProgressHelper::ClearAllGameFiles();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].path, data / "vexpp.bad.2");
    EXPECT_EQ(left[0].why, "it is a folder, not a file the game made");
    EXPECT_TRUE(std::filesystem::is_directory(data / "vexpp.bad.2" / "inside"));
    // Listing what is really on disk also covers the progress file, its backup and the
    // preferences, and shows that the returned list left nothing out.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(data.Path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"vexpp.bad.2"});
    // The value must be gone from memory too, or a later save could write it back.
    EXPECT_FALSE(engine::Preferences::HasKey("volume"));
    // Preferences are shared by the whole process, so they are emptied again for the tests that
    // follow.
    engine::Preferences::Reset();
}
