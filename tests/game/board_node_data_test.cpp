/*
 * Checks how the table of piece values grows, how its records are looked up, and how themes hand
 * it their materials. Build() gives five records, 2 to 32; AddNodeData makes the record for the
 * next power of two, and the test adds it to NodesData itself. Making a record also moves shared
 * state along: the next material index, the milestone threshold and, once a theme's materials run
 * out, the current theme. Themes must therefore be installed before Build(), and
 * RecordBroadcasts() must run before the step whose messages are read.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "board_fixture.h"
#include "game/core/message.h"
#include "game/input/line_visuals.h"

using namespace game;
using board_test::BoardTest;

namespace {

class NodeDataTable : public BoardTest {
protected:
    std::vector<std::string> Milestones() const {
        std::vector<std::string> out;
        for (const auto& b : broadcasts)
            if (b.rfind(Message::OnMilestoneReached.name, 0) == 0) out.push_back(b);
        return out;
    }
};

// The 1 is widened before the shift because the tests go far beyond the range of a 32-bit int. 62
// is the largest usable n: 2^63 is one more than a signed 64-bit integer can hold.
constexpr std::int64_t Pow2(int n) {
    return std::int64_t{1} << n;
}

TEST_F(NodeDataTable, FreshStartHoldsTwoToThirtyTwoAndNextIsSixtyFour) {
    Build();
    EXPECT_EQ(TableValues(), (std::vector<std::int64_t>{2, 4, 8, 16, 32}));
    EXPECT_EQ(gameplay->ascendingNodeTypes, (std::vector<std::int64_t>{2, 4, 8, 16, 32}));
    EXPECT_EQ(gameplay->currentHighestNode, 64);
    // The index after the last material handed out: the five start records used 0 to 4.
    EXPECT_EQ(gameplay->currentMaterial, 5);
    const auto& light = *AssetsConfiguration::instance().themes[0];
    for (size_t i = 0; i < gm->nodeDataTable.NodesData.size(); ++i) {
        const auto& r = *gm->nodeDataTable.NodesData[i];
        EXPECT_EQ(r.NodeMeshMaterial, light.nodeMaterials[i]);
        EXPECT_EQ(r.MergePartcileMat, r.NodeMeshMaterial);
        EXPECT_EQ(r.TrailMaterial, r.NodeMeshMaterial);
        EXPECT_EQ(r.FontAsset, light.fontMaterial);
        EXPECT_EQ(r.NodeText, std::to_string(r.NodeType));
        EXPECT_FLOAT_EQ(r.FontSize, 4.9f);
    }
    EXPECT_EQ(background->material, light.backgroundColor);
    EXPECT_EQ(gm->nodeDataTable.AddNodeData()->NodeType, 64) << "the record is made but not added";
    EXPECT_EQ(gm->nodeDataTable.NodesData.size(), 5u);
}

TEST_F(NodeDataTable, MilestonesAtTheFirstValueAboveEachThousandfold) {
    Build();
    RecordBroadcasts();
    std::vector<std::string> expected;
    // The start table ends at 32 = 2^5, so the first new record is 2^6. Values double, so the
    // powers of a thousand are first passed at 2^10 = 1,024, 2^20 = 1,048,576, 2^30 =
    // 1,073,741,824 and 2^40 = 1,099,511,627,776.
    for (int n = 6; n <= 42; ++n) {
        auto record = gm->nodeDataTable.AddNodeData();
        ASSERT_EQ(record->NodeType, Pow2(n));
        gm->nodeDataTable.NodesData.push_back(record);
        const char* label = n == 10 ? "1K" : n == 20 ? "1M" : n == 30 ? "1B" : n == 40 ? "1T" : nullptr;
        if (label) expected.push_back(std::string(Message::OnMilestoneReached.name) + " \"" + label + "\"");
        // The whole list is compared after every step, so a repeated message, or one at a value in
        // between such as 2^11, fails too.
        EXPECT_EQ(Milestones(), expected) << "after the record for 2^" << n;
        if (n == 10) {
            EXPECT_EQ(record->NodeText, "1K");
        }
        if (n == 20) {
            EXPECT_EQ(record->NodeText, "1M");
        }
        if (n == 30) {
            // The record's text and the announced label are separate strings: 2^30 is announced as
            // "1B", but its text still counts millions, 1,073,741,824 / 1,000,000 = 1073. The
            // longer text gets a smaller font than the 4.9 of the start records.
            EXPECT_EQ(record->NodeText, "1073M");
            EXPECT_FLOAT_EQ(record->FontSize, 2.f);
            EXPECT_FLOAT_EQ(record->FontPosY, -0.08f);
        }
    }
    // Passing 10^12 at 2^40 moved the threshold on to 10^15; 2^42, about 4.4 * 10^12, stays below
    // it.
    EXPECT_EQ(gm->nodeDataTable.nextBigValue, 1000000000000000LL);
}

TEST_F(NodeDataTable, GrowingPastTheLargestValueStaysInRange) {
    // A save can hold values near the 64-bit limit; growing on from there must not overflow.
    Build();
    for (int n = 6; n <= 62; ++n) gm->nodeDataTable.NodesData.push_back(gm->nodeDataTable.AddNodeData());
    EXPECT_EQ(gm->nodeDataTable.NodesData.back()->NodeType, Pow2(62));
    auto beyond = gm->nodeDataTable.AddNodeData();
    // Doubling 2^62 would give 2^63, which does not fit the type, so the record after the largest
    // one repeats its value.
    EXPECT_EQ(beyond->NodeType, Pow2(62));
    EXPECT_EQ(gameplay->currentHighestNode, Pow2(62));
    // One more step of a thousand is impossible here: 10^18 is below 2^62 (about 4.6 * 10^18) and
    // 10^21 does not fit 64 bits. The check asks for the bound, not for an exact number.
    EXPECT_GT(gm->nodeDataTable.nextBigValue, Pow2(62));
}

TEST_F(NodeDataTable, LevelUpLooksUpTheNextRecordAndWrapsAtTheEnd) {
    Build();
    GrowTableTo(64);
    auto& table = gm->nodeDataTable.NodesData;
    EXPECT_EQ(gm->nodeDataTable.GetLevelUpNodeData(*table[4]), table[5]) << "32 levels up to 64";
    EXPECT_EQ(gm->nodeDataTable.GetLevelUpNodeData(*table[5]), table[0])
        << "the last record answers the first";
    // No record carries 6, so the lookup falls back to the first record instead of returning null.
    NodeData stranger;
    stranger.NodeType = 6;
    EXPECT_EQ(gm->nodeDataTable.GetLevelUpNodeData(stranger), table[0]);
    EXPECT_EQ(gm->nodeDataTable.GetNodeData(16), table[3]);
    EXPECT_EQ(gm->nodeDataTable.GetNodeData(3), table[0]) << "a value without a record shows as the smallest";
}

TEST_F(NodeDataTable, LevelUpOfTheHighestPieceGrowsTableAndSlidesThePool) {
    Build();
    Board& board = NewBoard({3, 3});
    board.FillBoardInstant();
    Node* piece = board.SlotAt(0, 0)->CurrentNode.Get();
    // The piece gets the table's highest value, so its level-up finds no next record and has to
    // make one. The end of this test covers the other path with a 4.
    piece->nodeData = gm->nodeDataTable.GetNodeData(32);
    // Out of order on purpose: the level-up sorts the table first.
    std::swap(gm->nodeDataTable.NodesData[0], gm->nodeDataTable.NodesData[4]);
    RecordBroadcasts();
    piece->LevelUp();
    // The swap left 32, 4, 8, 16, 2. In that order the record after 32 is 4 and the last one is 2,
    // so a lookup by position would go wrong without the sort.
    EXPECT_EQ(TableValues(), (std::vector<std::int64_t>{2, 4, 8, 16, 32, 64}));
    EXPECT_EQ(gameplay->ascendingNodeTypes, (std::vector<std::int64_t>{2, 4, 8, 16, 32, 64}));
    // The pool keeps five values: 64 enters at the top, while 2 drops out at the bottom and goes
    // to numbersMonitored.
    EXPECT_EQ(board.currentPossibleNodes, (std::vector<std::int64_t>{4, 8, 16, 32, 64}));
    EXPECT_EQ(board.numbersMonitored, (std::vector<std::int64_t>{2}));
    EXPECT_EQ(piece->nodeData, gm->nodeDataTable.NodesData[5]);
    EXPECT_EQ(piece->NodeText->text, "64");
    EXPECT_EQ(piece->BackMR->material, gm->nodeDataTable.NodesData[5]->NodeMeshMaterial);
    EXPECT_NE(std::find(broadcasts.begin(), broadcasts.end(), std::string(Message::OnNodeMerge.name) + " 64"),
              broadcasts.end());

    // A piece below the top only takes the next record.
    Node* low = board.SlotAt(1, 0)->CurrentNode.Get();
    low->nodeData = gm->nodeDataTable.GetNodeData(4);
    low->LevelUp();
    EXPECT_EQ(low->Value(), 8);
    EXPECT_EQ(gm->nodeDataTable.NodesData.size(), 6u);
    EXPECT_EQ(board.currentPossibleNodes.size(), 5u);
}

// The theme switch inside the table's growth: two themes of three and two materials.
class ThemeSwitch : public NodeDataTable {
protected:
    // Has to finish before a test calls Build(), because the start table already draws on the
    // themes. Copying the configuration copies only pointers to the themes, so both themes are
    // copied as well; resizing the shipped ones in place would change them for their other
    // holders.
    void SetUp() override {
        NodeDataTable::SetUp();
        auto assets = std::make_unique<AssetsConfiguration>(AssetsConfiguration::instance());
        const auto& shipped = assets->themes;
        auto first = std::make_shared<ThemeSO>(*shipped[0]);
        auto second = std::make_shared<ThemeSO>(*shipped[1]);
        first->nodeMaterials.resize(MaterialCounts().first);
        second->nodeMaterials.resize(MaterialCounts().second);
        assets->themes = {first, second};
        themes = assets->themes;
        AssetsConfiguration::SetInstance(std::move(assets));
    }
    // Called from SetUp and not from a constructor, so the override in a derived fixture takes
    // effect.
    virtual std::pair<size_t, size_t> MaterialCounts() const { return {3, 2}; }
    const std::shared_ptr<engine::Material>& Mat(int theme, int index) const {
        return themes[theme]->nodeMaterials[index];
    }
    std::vector<std::shared_ptr<engine::Material>> TableMaterials() const {
        std::vector<std::shared_ptr<engine::Material>> out;
        for (const auto& r : gm->nodeDataTable.NodesData) out.push_back(r->NodeMeshMaterial);
        return out;
    }
    std::vector<std::shared_ptr<ThemeSO>> themes;
};

TEST_F(ThemeSwitch, ValueAfterTheLastMaterialSwitchesAndTheLongerTableReusesMaterials) {
    Build();
    // The start table of five ran through theme 0's three materials and switched at 16.
    EXPECT_EQ(gm->themes.currentTheme, 1);
    EXPECT_EQ(TableMaterials(), (std::vector{Mat(1, 0), Mat(1, 1), Mat(1, 0), Mat(1, 0), Mat(1, 1)}))
        << "2, 4, 8 re-coloured by the switch (reusing the start of the list), 16 and 32 handed out after it";
    // 16 and 32 took indices 0 and 1 of theme 1. The next index, 2, equals its material count, so
    // the next record has to switch again.
    EXPECT_EQ(gameplay->currentMaterial, 2);

    Board& board = NewBoard({3, 3});
    board.FillBoardInstant();
    screens->opened.clear();
    // 64 is the value after theme 1's last material: back to theme 0.
    auto record = gm->nodeDataTable.AddNodeData();
    gm->nodeDataTable.NodesData.push_back(record);
    EXPECT_EQ(gm->themes.currentTheme, 0);
    EXPECT_EQ(record->NodeMeshMaterial, Mat(0, 0));
    // Five entries re-coloured from three materials wrap round: 0, 1, 2, 0, 1. The new value does
    // not continue that count with 2 but starts at 0, because the theme has no unused material
    // left.
    EXPECT_EQ(TableMaterials(),
              (std::vector{Mat(0, 0), Mat(0, 1), Mat(0, 2), Mat(0, 0), Mat(0, 1), Mat(0, 0)}));
    EXPECT_EQ(gm->nodeDataTable.NodesData[0]->NodeMeshMaterial, record->NodeMeshMaterial)
        << "the new value takes the material the first entry got in the same switch";
    EXPECT_EQ(gameplay->currentMaterial, 1);
    Frames(25);  // the colours blend in
    EXPECT_EQ(background->material, themes[0]->backgroundColor);
    EXPECT_EQ(screens->opened, (std::vector<GUIScreenType>{themes[0]->gameplayScreen}));
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y) {
            Node* piece = board.SlotAt(x, y)->CurrentNode.Get();
            EXPECT_EQ(piece->BackMR->material,
                      gm->nodeDataTable.GetNodeData(piece->Value())->NodeMeshMaterial);
            EXPECT_EQ(piece->NodeText->font, themes[0]->fontMaterial);
        }
}

// A switch into a theme with more materials than the table has values: three, then six.
class ThemeSwitchIntoALongerTheme : public ThemeSwitch {
protected:
    std::pair<size_t, size_t> MaterialCounts() const override { return {3, 6}; }
};

TEST_F(ThemeSwitchIntoALongerTheme, TheNewValueTakesTheNextFreeMaterialSoNoTwoValuesShareOne) {
    Build();
    // 16 opened theme 1: 2, 4, 8 were re-coloured from its first material, 16 took the one after them.
    EXPECT_EQ(gm->themes.currentTheme, 1);
    EXPECT_EQ(TableMaterials(), (std::vector{Mat(1, 0), Mat(1, 1), Mat(1, 2), Mat(1, 3), Mat(1, 4)}));
    // 64 takes index 5, the last material of theme 1. Using up the list does not switch yet;
    // asking for one more does.
    GrowTableTo(64);
    EXPECT_EQ(gm->nodeDataTable.NodesData.back()->NodeMeshMaterial, Mat(1, 5));
    EXPECT_EQ(gm->themes.currentTheme, 1) << "the theme serves values until its materials run out";
    // 128: back to theme 0, whose three materials cannot keep seven values apart: from its first again.
    GrowTableTo(128);
    EXPECT_EQ(gm->themes.currentTheme, 0);
    EXPECT_EQ(gm->nodeDataTable.NodesData.back()->NodeMeshMaterial, Mat(0, 0));
    EXPECT_EQ(gameplay->currentMaterial, 1);
}

TEST_F(ThemeSwitch, PiecesWithRecordsOfTheirOwnTakeTheTableLookByValue) {
    Build();
    Board& board = NewBoard({3, 3});
    board.FillBoardInstant();
    Node* piece = board.SlotAt(1, 1)->CurrentNode.Get();
    // A copy, so re-colouring the table's record cannot reach it. The material cleared below comes
    // back only if the board finds the entry by value and writes it into the piece's own record.
    auto own = std::make_shared<NodeData>(*gm->nodeDataTable.GetNodeData(piece->Value()));
    own->NodeMeshMaterial = nullptr;
    piece->nodeData = own;
    Node* missing = board.SlotAt(2, 2)->CurrentNode.Get();
    auto odd = std::make_shared<NodeData>();
    odd->NodeType = 3;
    missing->nodeData = odd;

    board.ChangeThemeOnBoard();
    const auto& entry = *gm->nodeDataTable.GetNodeData(piece->Value());
    EXPECT_EQ(piece->BackMR->material, entry.NodeMeshMaterial);
    EXPECT_EQ(own->NodeMeshMaterial, entry.NodeMeshMaterial);
    EXPECT_EQ(own->MergePartcileMat, entry.NodeMeshMaterial);
    EXPECT_EQ(own->TrailMaterial, entry.NodeMeshMaterial);
    EXPECT_EQ(own->FontAsset, piece->NodeText->font);
    EXPECT_EQ(missing->BackMR->material, gm->nodeDataTable.NodesData[0]->NodeMeshMaterial)
        << "no entry: the first one";
    EXPECT_EQ(odd->FontAsset, gm->nodeDataTable.NodesData[0]->FontAsset);
}

TEST_F(ThemeSwitch, MaterialIndexOfTheLastRecordForAResume) {
    Build();
    // The answer is the position after the material found, 1 + 1 = 2, the same next index that
    // currentMaterial holds after Build().
    EXPECT_EQ(gm->themes.FindIndexOfMaterial(), 2) << "32 wears theme 1's material 1";
    // Setting the field alone re-colours nothing: 32 keeps theme 1's material, which theme 0's
    // list does not contain.
    gm->themes.currentTheme = 0;
    EXPECT_EQ(gm->themes.FindIndexOfMaterial(), 0) << "a material the theme does not have";
    gm->themes.currentTheme = 1;
    EXPECT_EQ(gm->themes.GetLoseScreen(), themes[1]->loseScreen);
}

TEST_F(ThemeSwitch, MarkersAndTheirTemplatesTakeTheTheme) {
    Build();
    const auto& assets = AssetsConfiguration::instance();
    engine::SceneObject& line = scene.Spawn(*assets.LineVisual_Template.Get());
    engine::SceneObject& cross = scene.Spawn(*assets.LineCrossVisual_Template.Get());
    engine::SceneObject& spot = scene.Spawn(*assets.NodeLocation.Get());
    gameplay->CurrentLineVisuals = line.GetComponent<LineVisuals>();
    gameplay->CurrentLineCrossVisuals = cross.GetComponent<LineVisuals>();
    gameplay->CurrentNodeLocation = spot.GetComponent<LineVisuals>();
    gm->themes.currentTheme = 1;
    // Build() already ended in theme 1. The sprite is renamed after that, so finding the new name
    // below shows that this call applied it.
    themes[1]->nodeLocationSprite.name = "OtherSpot";
    gm->themes.SetMaterialsAndSpriteForMotive();
    // The template has to follow the theme along with the live marker, since further markers are
    // spawned from it.
    for (engine::SceneObject* o : {&line, assets.LineVisual_Template.Get()})
        for (auto* r : o->GetComponentsInChildren<engine::MeshRenderer>(true))
            EXPECT_EQ(r->material, themes[1]->lineGOMat);
    for (engine::SceneObject* o : {&cross, assets.LineCrossVisual_Template.Get()})
        for (auto* r : o->GetComponentsInChildren<engine::MeshRenderer>(true))
            EXPECT_EQ(r->material, themes[1]->lineGOCrossMat);
    for (engine::SceneObject* o : {&spot, assets.NodeLocation.Get()})
        EXPECT_EQ(o->GetComponentInChildren<engine::SpriteRenderer>(true)->sprite, "OtherSpot");
}

TEST(ThemeLoading, ThemeWithoutPieceMaterialsIsRefusedByName) {
    const nlohmann::json theme = {
        {"type", "ThemeSO"}, {"name", "Bare"}, {"nodeMaterials", nlohmann::json::array()}};
    ThemeSO bare;
    ConfigReader reader(theme, "themes/Bare.json");
    try {
        bare.Read(reader);
        FAIL() << "a theme without piece materials must not load";
    } catch (const ConfigurationError& error) {
        const std::string message = error.what();
        // The message must name both the file and the field, so that whoever reads it knows which
        // entry to correct. An exception of another type is not caught here and fails the test.
        EXPECT_NE(message.find("themes/Bare.json"), std::string::npos) << message;
        EXPECT_NE(message.find("nodeMaterials"), std::string::npos) << message;
    }
}

}  // namespace
