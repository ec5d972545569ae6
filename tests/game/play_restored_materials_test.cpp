// A board a save brings back whose piece records name no material (none, or a name the game no
// longer has).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/config/assets_configuration.h"
#include "game/core/node_data.h"
#include "scenario.h"

using scenario::Grid;

namespace {

class RestoredBoardTest : public scenario::Scenario {
protected:
    // A level in progress of these nine pieces (columns in order, each from the bottom), with a
    // table from 2 up to the cap whose records name no material.
    void SaveLevel(const std::vector<std::int64_t>& nodes) {
        PastTutorial();
        game::LevelProgress level;
        level.LevelSize = 3;
        level.Nodes = nodes;
        level.ExtraMoves = 3;
        for (std::int64_t v = 2; v > 0 && v <= game::kMaxNodeValue; v *= 2) {
            game::NodeData d;
            d.NodeType = v;
            d.NodeText = std::to_string(v);
            level.NodesData.push_back(d);
            if (v == game::kMaxNodeValue) break;
        }
        level.PossibleNodes = {2, 4, 8};
        record.levelSaved = true;
        record.levelProgress = level;
    }
};

}  // namespace

TEST_F(RestoredBoardTest, PieceRecordsWithoutMaterialsTakeTheThemes) {
    SaveLevel({2, 4, 8, 4, 8, 2, 8, 2, 4});
    Launch();
    ASSERT_TRUE(Settle());
    const auto& theme = *game::AssetsConfiguration::instance().themes[0];
    const auto& table = Game().nodeDataTable.NodesData;
    ASSERT_FALSE(table.empty());
    for (size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(table[i]->NodeType);
        EXPECT_EQ(table[i]->NodeMeshMaterial, theme.nodeMaterials[i % theme.nodeMaterials.size()]);
        EXPECT_EQ(table[i]->FontAsset, theme.fontMaterial);
        EXPECT_EQ(table[i]->TrailMaterial, table[i]->NodeMeshMaterial);
    }
    EXPECT_EQ(Values(), (Grid{{2, 4, 8}, {4, 8, 2}, {8, 2, 4}}));
    EXPECT_EQ(Piece(1, 2)->nodeData->NodeMeshMaterial, theme.nodeMaterials[0])
        << "a restored 2 looks as a 2 does";
    EXPECT_TRUE(engine::Log::Contains("name no material the game has; they take the theme's"));
}
