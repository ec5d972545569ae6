/*
 * Keeps a running count of merges and the place of the latest one, and turns them into flying
 * stars when the chain ends. OnNodeMerge supplies the place and OnMergeFeedback the count, each
 * from its own message; OnChainEnd reads both and hands the flight to the collection. A new board
 * clears both, so a chain cut short on the old board adds nothing to the new one.
 */
#include "game/ui/chain_stars.h"

#include "game/ui/ui_pop.h"

#include <algorithm>

#include "engine/core/scene.h"
#include "engine/events/event_bus.h"
#include "engine/tween/sequence.h"
#include "engine/tween/transform_tweens.h"
#include "game/board/board.h"
#include "game/board/board_column.h"
#include "game/board/board_slot.h"
#include "game/board/node.h"
#include "game/core/message.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/ui/vex_gui_collection.h"

namespace game {
namespace {

// Null when the slot is gone, holds no piece or holds one of another value, so callers need a
// single test.
Node* PieceOf(const engine::Ref<BoardSlot>& slot, std::int64_t value) {
    const BoardSlot* s = slot.Get();
    Node* node = s ? s->CurrentNode.Get() : nullptr;
    return node && node->Value() == value ? node : nullptr;
}

// The piece that has just taken `value`: first among the group being merged, else anywhere on the
// board.
Node* MergedPiece(std::int64_t value) {
    GameplayManager* gameplay = GameplayManager::instance();
    // The merging group goes first because the value alone is not unique: when a new 16 is made
    // while another 16 rests in the first column, the board scan would stop at the resting one.
    for (const auto& slot : gameplay->allConnectedNodes)
        if (Node* node = PieceOf(slot, value)) return node;
    if (const Board* board = gameplay->currentBoard.Get())
        for (const auto& column : board->BoardColumns)
            if (const BoardColumn* c = column.Get())
                for (const auto& slot : c->BoardSlots)
                    if (Node* node = PieceOf(slot, value)) return node;
    return nullptr;
}

}  // namespace

void ChainStars::Awake() {
    Listen(Message::OnNodeMerge, &ChainStars::OnNodeMerge);
    Listen(Message::OnMergeFeedback, &ChainStars::OnMergeFeedback);
    Listen(Message::OnGlobalComboReset, &ChainStars::OnChainEnd);
    Listen(Message::OnBoardCreated, &ChainStars::OnBoardCreated);
}

void ChainStars::OnNodeMerge(std::int64_t value) {
    if (Node* node = MergedPiece(value)) {
        lastMergePosition = node->GetTransform().Position();
        hasLastMerge = true;
    }
}

void ChainStars::OnMergeFeedback(int /*amount*/) {
    countedMerges += 1;
}

void ChainStars::OnBoardCreated(Board* /*board*/) {
    countedMerges = 0;
    hasLastMerge = false;
}

void ChainStars::OnChainEnd() {
    const int chain = countedMerges;
    // Cleared before the early return, or a chain of two would leave its count behind and a
    // following single merge would pass as three.
    countedMerges = 0;
    if (chain < kMinChain || !hasLastMerge) return;
    engine::Scene* scene = GetScene();
    const engine::SceneObject* star = StarTemplate.Get();
    engine::Text* score = ScoreText.Get();
    auto* target = score ? score->Object().GetComponent<engine::RectTransform>() : nullptr;
    auto* collection = scene ? scene->FindObjectOfType<Vex_GUICollection>() : nullptr;
    if (!star || !target || !collection) return;
    // A chain of 5 sends 5 stars, one of 15 sends 12. The callback runs later, so it holds a Ref
    // and does nothing if this component has gone by then.
    collection->AddItemInSeriesOnWorldPositionWithDelay(
        *star,
        [self = engine::Ref<ChainStars>(this)](int) {
            if (ChainStars* s = self.Get()) s->PunchScore();
        },
        lastMergePosition, *target, StarDelay, std::min(chain, kMaxStars));
}

void ChainStars::PunchScore() {
    engine::Text* score = ScoreText.Get();
    if (!score) return;
    // Stars arrive one after another, so tweens still running on the score are ended before the
    // next pop starts.
    engine::tween::Kill(score->GetTransform());
    Pop(score->Object(), 1.2f, 0.08f, 0.2f);
}

}  // namespace game
