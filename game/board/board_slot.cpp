/*
 * Ties a board cell's piece reference, taken flag and collider together and answers questions
 * about the cell's surroundings. SetupSlot and SetNeighbours give the cell its place. After that,
 * the assign and unassign calls change its state, which the queries and the merge read. The
 * collider is looked up in Awake, so switching it before then does nothing.
 */
#include "game/board/board_slot.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/events/event_bus.h"
#include "engine/world/sprite_renderer.h"
#include "game/board/board.h"
#include "game/board/board_column.h"
#include "game/board/level_state.h"
#include "game/board/node.h"
#include "game/config/gameplay_configuration.h"
#include "game/core/game_context.h"
#include "game/core/message.h"

namespace game {

void BoardSlot::Awake() {
    Listen(Message::OnDeselectAllBoardSlots, &BoardSlot::OnDeselectAllBoardSlots);
    collider = Object().GetComponent<engine::Collider>();
}

void BoardSlot::RemapRefs(const engine::RefRemap& remap) {
    // The array holds its own references beside the four named ones, so both sets need remapping.
    for (auto& n : AllNeightbours) remap(n);
    remap(LeftBoardSlot);
    remap(RightBoardSlot);
    remap(TopBoardSlot);
    remap(BottomBoardSlot);
    remap(CurrentNode);
    remap(collider);
}

void BoardSlot::SetupSlot(int col, int row) {
    BoardCoord = {col, row};
    const engine::Vec2 grid = GameContext::Of(*this).GameplayConfig().GridSize;
    // With a GridSize of (2, 3), column 4 and row 1 land at (8, 3, 0).
    WorldPosition = {grid.x * col, grid.y * row, 0};
    GetTransform().SetPosition(WorldPosition);
    Object().name = "BoardSlot_" + std::to_string(col) + "_" + std::to_string(row);
}

void BoardSlot::SetNeighbours(BoardSlot* left, BoardSlot* right, BoardSlot* top, BoardSlot* bottom) {
    LeftBoardSlot = left;
    RightBoardSlot = right;
    TopBoardSlot = top;
    BottomBoardSlot = bottom;
    AllNeightbours = {LeftBoardSlot, RightBoardSlot, TopBoardSlot, BottomBoardSlot};
}

void BoardSlot::SetColliderEnabled(bool enabled) {
    if (auto* c = collider.Get()) c->SetEnabled(enabled);
}

void BoardSlot::AssignNode(Node* node) {
    CurrentNode = node;
    IsTaken = true;
    SetColliderEnabled(false);
}

void BoardSlot::UnassignNode() {
    CurrentNode = nullptr;
    IsTaken = false;
    SetColliderEnabled(true);
}

void BoardSlot::SetNode(Node* node) {
    CurrentNode = node;
    IsTaken = true;
}

bool BoardSlot::CanBeAssigned(long long /*nodeType*/) const {
    // Both tests count: a cell whose piece vanished without UnassignNode has an empty reference
    // but still refuses.
    return !IsTaken && !CurrentNode;
}

void BoardSlot::HideVisuals() {
    if (auto* sprite = Object().GetComponentInChildren<engine::SpriteRenderer>(true))
        sprite->SetEnabled(false);
}

bool BoardSlot::IsOnBoard() const {
    int width = 0, height = 0;
    if (Board* board = GameContext::Of(*this).Level().currentBoard.Get()) {
        // Height is read from the first column alone. With 4 columns and 5 slots in the first, (3,
        // 4) is inside and (4, 0) is not.
        width = static_cast<int>(board->BoardColumns.size());
        if (width > 0)
            if (BoardColumn* first = board->BoardColumns[0].Get())
                height = static_cast<int>(first->BoardSlots.size());
    }
    return BoardCoord.x >= 0 && BoardCoord.x < width && BoardCoord.y >= 0 && BoardCoord.y < height;
}

bool BoardSlot::CheckForNeighbourWithSameNodeType() const {
    Node* mine = CurrentNode.Get();
    if (!mine || !mine->nodeData) return false;
    for (const auto& neighbour : AllNeightbours) {
        BoardSlot* slot = neighbour.Get();
        if (!slot) continue;
        Node* other = slot->CurrentNode.Get();
        // Compares record identity, not value: equal pieces with separate records do not match.
        if (other && other->nodeData == mine->nodeData) return true;
    }
    return false;
}

void BoardSlot::MergeNodesToMe(std::vector<BoardSlot*> _boardSlots) {
    // The list is a copy, so the caller's stays intact. Removing this cell keeps the receiver from
    // flying into itself.
    _boardSlots.erase(std::remove(_boardSlots.begin(), _boardSlots.end(), this), _boardSlots.end());
    Node* receiver = CurrentNode.Get();
    for (BoardSlot* slot : _boardSlots)
        if (Node* node = slot->CurrentNode.Get()) node->AnimateAndRemoveNode(receiver);
    // One step up, however many pieces flew in.
    if (receiver) receiver->LevelUp();
}

}  // namespace game
