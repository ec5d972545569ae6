// Re-skinning the pieces already on the board after a theme switch, at once or blending.
#include "engine/world/text_renderer.h"
#include "engine/world/world_tweens.h"
#include "game/board/board.h"
#include "game/board/board_column.h"
#include "game/board/board_slot.h"
#include "game/board/node.h"
#include "game/board/node_data_table.h"
#include "game/config/theme_so.h"
#include "game/core/game_context.h"

namespace game {

// Walks the cells column by column, skipping empty ones, and matches each piece to a table record
// by value. A blendSeconds of zero or less sets the numeral colour at once.
void Board::ChangeThemeOnBoard(float blendSeconds) {
    const auto& table = GameContext::Of(*this).NodeTable().NodesData;
    if (table.empty()) return;
    for (const auto& columnRef : BoardColumns) {
        BoardColumn* column = columnRef.Get();
        if (!column) continue;
        for (const auto& slotRef : column->BoardSlots) {
            BoardSlot* slot = slotRef.Get();
            Node* node = slot ? slot->CurrentNode.Get() : nullptr;
            if (!node) continue;
            // Pre-placed tutorial pieces carry records of their own: they take the table's look by value.
            std::shared_ptr<NodeData> entry = table.front();
            // The first match wins. With records 2, 4 and 8, a piece of 8 takes the third, while a
            // piece of 16 keeps the front record's look.
            for (const auto& record : table)
                if (record && record->NodeType == node->Value()) {
                    entry = record;
                    break;
                }
            // The front record may itself be null when nothing matched.
            if (!entry) continue;
            if (auto* body = node->BackMR.Get())
                engine::tween::MeshMaterial(*body, entry->NodeMeshMaterial, blendSeconds);
            // Updates the piece's own record too, so its merge particles and trail carry the same
            // material as its body.
            if (node->nodeData)
                node->nodeData->NodeMeshMaterial = node->nodeData->MergePartcileMat =
                    node->nodeData->TrailMaterial = entry->NodeMeshMaterial;
            if (auto* label = node->NodeText.Get()) {
                label->font = entry->FontAsset;
                const engine::Color numeral =
                    PieceNumeralColor(entry->NodeMeshMaterial.get(), GameContext::Of(*this).AssetsConfig());
                // Ends a blend still running from an earlier switch, which could otherwise
                // overwrite the new colour.
                engine::tween::Kill(*label);
                if (blendSeconds > 0)
                    engine::tween::TextColor(*label, numeral, blendSeconds);
                else
                    label->color = numeral;
                // The record's font changes only when the piece has a label.
                if (node->nodeData) node->nodeData->FontAsset = label->font;
            }
        }
    }
}

}  // namespace game
