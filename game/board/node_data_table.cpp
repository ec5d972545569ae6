#include "game/board/node_data_table.h"

#include <algorithm>

#include "engine/world/mesh_renderer.h"
#include "engine/world/particle_burst.h"
#include "engine/world/sprite_renderer.h"
#include "engine/world/trail_effect.h"
#include "game/board/board.h"
#include "game/board/node_values.h"
#include "game/flow/game_manager.h"
#include "game/gameplay/gameplay_manager.h"

namespace game {

void SetRendererMaterial(engine::Renderer* renderer, const std::shared_ptr<engine::Material>& material) {
    if (!renderer) return;
    if (auto* mesh = dynamic_cast<engine::MeshRenderer*>(renderer)) {
        mesh->material = material;
    } else if (auto* sprite = dynamic_cast<engine::SpriteRenderer*>(renderer)) {
        if (material) sprite->color = material->color;
    } else if (auto* burst = dynamic_cast<engine::ParticleBurst*>(renderer)) {
        burst->material = material;
    } else if (auto* trail = dynamic_cast<engine::TrailEffect*>(renderer)) {
        trail->material = material;
    }
}

void GrowNodeDataTableFor(std::int64_t value) {
    GameManager& game = *GameManager::instance();
    auto& table = game.NodesData;
    std::stable_sort(table.begin(), table.end(), [](const auto& a, const auto& b) {
        return (a ? a->NodeType : 0) < (b ? b->NodeType : 0);
    });
    if (table.empty() || !table.back() || value < table.back()->NodeType) return;
    if (table.back()->NodeType >= kMaxNodeValue) return;

    auto record = game.AddNodeData();
    table.push_back(record);
    GameplayManager& gameplay = *GameplayManager::instance();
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
