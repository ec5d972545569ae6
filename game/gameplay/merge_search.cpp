// Finding groups of equal pieces that touch edge to edge and merging each into the piece the search
// reached it from.
#include <algorithm>

#include "engine/events/event_bus.h"
#include "game/board/board.h"
#include "game/board/board_slot.h"
#include "game/board/node.h"
#include "game/config/gameplay_configuration.h"
#include "game/core/message.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/input/input_data.h"

namespace game {

int GameplayManager::FindChainFromSlot(BoardSlot* slot) {
    if (!slot || slot->WasCheckedForSelection) return 0;
    slot->WasCheckedForSelection = true;
    // Pieces at the value cap merge no more: a merge of them would make more of the same.
    if (const Node* node = slot->CurrentNode.Get(); node && node->Value() >= kMaxNodeValue) {
        allConnectedNodes.clear();
        return 0;
    }
    const std::vector<BoardSlot*> group = slot->GetNeighboursWithSameNodeType();
    allConnectedNodes.assign(group.begin(), group.end());
    const int size = static_cast<int>(group.size());
    if (size < GameplayConfiguration::instance().NeightboursToMerge - 1) return 0;
    slot->MergeNodesToMe(group);
    if (size > 0) lastSearchMerged = true;
    return size;
}

std::vector<int> GameplayManager::SearchFrom(const std::vector<Node*>& candidates) {
    // Pieces are held weakly: a candidate absorbed by an earlier group of this search still exists
    // (its fly-in has only begun), and its cell is marked, so it merges nothing.
    std::vector<engine::Ref<Node>> held(candidates.begin(), candidates.end());
    std::vector<int> results;
    lastSearchMerged = false;
    for (const auto& ref : held) {
        Node* node = ref.Get();
        BoardSlot* slot = node ? node->CurrentBoardSlot.Get() : nullptr;
        if (!slot) continue;
        if (const int c = FindChainFromSlot(slot); c > 1) results.push_back(c);
    }
    engine::Bus().Broadcast(Message::OnDeselectAllBoardSlots);
    return results;
}

namespace {
bool OnTheBoard(const Node* node) {
    const BoardSlot* slot = node ? node->CurrentBoardSlot.Get() : nullptr;
    return slot && slot->IsOnBoard();
}
}  // namespace

std::vector<int> GameplayManager::FindMerges(const InputData& record) {
    std::vector<Node*> candidates;
    // The dragged piece goes first, so a group it is in merges into it.
    if (Node* dragged = record.nodeToMove.Get()) candidates.push_back(dragged);
    for (const auto& ref : record.movingNodes)
        if (Node* node = ref.Get(); OnTheBoard(node)) candidates.push_back(node);
    return SearchFrom(candidates);
}

std::vector<int> GameplayManager::FindMergesForNodeType(const InputData& record, std::int64_t nodeType) {
    std::vector<Node*> candidates;
    for (const auto& ref : record.movingNodes) {
        Node* node = ref.Get();
        if (OnTheBoard(node) && node->Value() == nodeType) candidates.push_back(node);
    }
    return SearchFrom(candidates);
}

std::vector<int> GameplayManager::FindMergesInWholeBoard(std::int64_t nodeType) {
    std::vector<Node*> candidates;
    if (Board* board = currentBoard.Get())
        for (int x = 0; x < board->ColumnCount(); ++x)
            for (int y = 0; y < board->RowCount(x); ++y) {
                BoardSlot* slot = board->SlotAt(x, y);
                Node* node = slot ? slot->CurrentNode.Get() : nullptr;
                if (node && node->Value() == nodeType && OnTheBoard(node)) candidates.push_back(node);
            }
    return SearchFrom(candidates);
}

}  // namespace game
