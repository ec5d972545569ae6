#include "game/board/node_data_table.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>

#include "engine/events/event_bus.h"
#include "engine/tween/tween.h"
#include "engine/world/mesh_renderer.h"
#include "game/board/board.h"
#include "game/board/level_state.h"
#include "game/board/node_values.h"
#include "game/config/assets_configuration.h"
#include "game/config/gameplay_configuration.h"
#include "game/core/message.h"

namespace game {
namespace {
const char* MilestoneLabel(std::int64_t threshold) {
    switch (threshold) {
        case 1000LL:
            return "1K";
        case 1000000LL:
            return "1M";
        case 1000000000LL:
            return "1B";
        case 1000000000000LL:
            return "1T";
        default:
            return nullptr;
    }
}
}  // namespace

LevelState& NodeDataTable::Level() const {
    if (!level) throw std::logic_error("NodeDataTable: no level in play is set");
    return *level;
}

const GameplayConfiguration& NodeDataTable::GameplayConfig() const {
    if (!gameplayConfig) throw std::logic_error("NodeDataTable: no gameplay configuration is set");
    return *gameplayConfig;
}

const AssetsConfiguration& NodeDataTable::AssetsConfig() const {
    if (!assetsConfig) throw std::logic_error("NodeDataTable: no assets configuration is set");
    return *assetsConfig;
}

void NodeDataTable::FillStartNodeData() {
    NodesData = {};
    LevelState* gameplay = &Level();
    gameplay->ascendingNodeTypes.clear();
    const int count = GameplayConfig().howManyNodesOnBeginning;
    for (int i = 0; i < count; ++i) {
        auto record = AddNodeData();
        NodesData.push_back(record);
        gameplay->ascendingNodeTypes.push_back(record->NodeType);
    }
}

std::shared_ptr<NodeData> NodeDataTable::AddNodeData() {
    LevelState* gameplay = &Level();
    const auto& themeAssets = AssetsConfig().themes;
    auto themeIndex = [this] { return static_cast<size_t>(themes ? themes->CurrentThemeIndex() : 0); };
    auto record = std::make_shared<NodeData>();
    record->NodeType = gameplay->currentHighestNode;

    if (gameplay->currentMaterial >= static_cast<int>(themeAssets[themeIndex()]->nodeMaterials.size())) {
        if (themes) themes->NextTheme();
        // The switch gave the table the new theme's materials from its first one. When the theme has
        // more materials than the table has values, the new value takes the next free one, so no two
        // values share a colour; restarting at the first would give it the colour of 2.
        size_t records = 0;
        for (const auto& existing : NodesData) records += existing ? 1 : 0;
        const size_t count = themeAssets[themeIndex()]->nodeMaterials.size();
        gameplay->currentMaterial = records < count ? static_cast<int>(records) : 0;
    }
    if (record->NodeType > nextBigValue) {
        if (const char* label = MilestoneLabel(nextBigValue))
            engine::Bus().Broadcast(Message::OnMilestoneReached, std::string(label));
        // Past the last label nothing more is announced; the cap only keeps the product in range.
        constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
        nextBigValue = nextBigValue <= kMax / 1000 ? nextBigValue * 1000 : kMax;
    }
    const ThemeSO& theme = *themeAssets[themeIndex()];
    record->NodeMeshMaterial = theme.nodeMaterials[static_cast<size_t>(gameplay->currentMaterial)];
    record->FontAsset = theme.fontMaterial;
    record->NodeText = NodeValueText(record->NodeType);
    const NodeTextMetrics metrics = TextMetricsForLength(record->NodeText.size());
    record->FontSize = metrics.fontSize;
    record->FontPosY = metrics.fontPosY;
    // (Unless the switch above is blending the play field into that theme's colour.)
    if (auto* mesh = dynamic_cast<engine::MeshRenderer*>(gameplay->backgroundRenderer.Get());
        mesh && !engine::tween::IsTweening(*mesh))
        mesh->material = theme.backgroundColor;
    record->MergePartcileMat = record->TrailMaterial = record->NodeMeshMaterial;

    // A saved table may already hold values near the 64-bit limit: stop doubling there.
    if (gameplay->currentHighestNode <= std::numeric_limits<std::int64_t>::max() / 2)
        gameplay->currentHighestNode *= 2;
    gameplay->currentMaterial += 1;
    return record;
}

std::shared_ptr<NodeData> NodeDataTable::GetNodeData(std::int64_t value) const {
    for (const auto& record : NodesData)
        if (record->NodeType == value) return record;
    return NodesData.empty() ? nullptr : NodesData.front();
}

std::shared_ptr<NodeData> NodeDataTable::GetLevelUpNodeData(const NodeData& nodeData) const {
    for (size_t i = 0; i + 1 < NodesData.size(); ++i)
        if (NodesData[i]->NodeType == nodeData.NodeType) return NodesData[i + 1];
    // Pieces at the cap merge into a piece at the cap.
    if (!NodesData.empty() && nodeData.NodeType >= kMaxNodeValue &&
        NodesData.back()->NodeType == nodeData.NodeType)
        return NodesData.back();
    return NodesData.empty() ? nullptr : NodesData.front();
}

void NodeDataTable::GrowFor(std::int64_t value) {
    auto& table = NodesData;
    std::stable_sort(table.begin(), table.end(), [](const auto& a, const auto& b) {
        return (a ? a->NodeType : 0) < (b ? b->NodeType : 0);
    });
    if (table.empty() || !table.back() || value < table.back()->NodeType) return;
    if (table.back()->NodeType >= kMaxNodeValue) return;

    auto record = AddNodeData();
    table.push_back(record);
    LevelState& gameplay = Level();
    gameplay.ascendingNodeTypes.push_back(record->NodeType);
    Board* board = gameplay.currentBoard.Get();
    if (!board) return;
    auto& pool = board->currentPossibleNodes;
    pool.push_back(record->NodeType);
    auto smallest = std::min_element(pool.begin(), pool.end());
    board->numbersMonitored.push_back(*smallest);
    pool.erase(smallest);
}

}  // namespace game
