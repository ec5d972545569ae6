// Gravity drop and refill, the slot-to-slot moves of the drag, and the settled and available-move
// tests.
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/events/event_bus.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween.h"
#include "game/board/board.h"
#include "game/board/board_column.h"
#include "game/board/board_slot.h"
#include "game/board/level_state.h"
#include "game/board/node.h"
#include "game/config/gameplay_configuration.h"
#include "game/config/gui_configuration.h"
#include "game/core/game_context.h"
#include "game/core/level_flow.h"
#include "game/core/message.h"

namespace game {

namespace {
// A piece this close to its resting place (as a share of a cell) counts as resting.
constexpr float kRestTolerance = 0.01f;
constexpr float kSettleScaleTime = 0.1f;

// Goes by the link, not the row number, so the neighbours must be set before any drop.
bool IsTopRow(const BoardSlot& slot) {
    return !slot.TopBoardSlot;
}

// Every move into a slot ends with the piece's visuals standing at full height again.
void SettleVisualsScale(Node& node) {
    if (engine::SceneObject* visuals = node.VisualsTR.Get())
        engine::tween::ScaleY(visuals->GetTransform(), 1.f, kSettleScaleTime);
}

// Links a piece and the slot it now belongs to, both ways: the piece hangs under the slot where it
// stands, names it as its slot, and the slot holds it as taken. Every move and swap ends here, so the
// two sides of the link cannot disagree.
void Place(Node& node, BoardSlot& slot) {
    node.Object().SetParent(&slot.Object(), true);
    node.CurrentBoardSlot = &slot;
    slot.AssignNode(&node);
    SettleVisualsScale(node);
}
}  // namespace

// Works each column from the bottom up, so when row y is done the rows below it are filled and
// stay put. A gap takes the nearest piece above it, or a new one made in the top slot, and Climb
// then pulls the rest up behind it. With rows 2, empty, empty, 8 the 8 moves to row 1 and Climb
// spawns in row 3; at row 2 that new piece moves down and a second one fills row 3.
void Board::CheckForEmptyFieldsAndDrop(std::vector<std::int64_t>& possibleNodes,
                                       int howManyMonitoredOnBoard) {
    const int width = ColumnCount();
    if (width < 1) return;
    // Zero forces nothing. With one or two pieces of the smallest monitored value left, new pieces
    // are given that value wherever no neighbour shows it, so it can still be merged. The count
    // passed in must be of that same smallest value.
    std::int64_t forced = 0;
    if ((howManyMonitoredOnBoard == 1 || howManyMonitoredOnBoard == 2) && !numbersMonitored.empty())
        forced = *std::min_element(numbersMonitored.begin(), numbersMonitored.end());

    for (int x = 0; x < width; ++x) {
        const int height = RowCount(x);
        for (int y = 0; y < height; ++y) {
            BoardSlot* slot = SlotAt(x, y);
            if (!slot || slot->CurrentNode) continue;
            if (IsTopRow(*slot)) {
                SpawnInto(slot, possibleNodes, forced);
                continue;
            }
            BoardSlot* above = slot->TopBoardSlot.Get();
            if (above->CurrentNode) {
                // The ordinary case: the piece directly above moves down one row.
                MoveNode(above, slot);
            } else {
                // Up to the lowest piece above the gap, or to the column's top slot.
                int a = 0;
                // Starts at the gap itself, which is empty, so the first pass only looks further
                // up. For a gap in row 1 of a 4-row column with row 2 empty as well, a goes from 0
                // to 1 to 2 and stops at the top row, whether or not that slot holds a piece.
                for (;;) {
                    BoardSlot* look = SlotAt(x, y + a);
                    if (look->CurrentNode) break;
                    BoardSlot* next = SlotAt(x, y + a + 1);
                    if (!next || IsTopRow(*next)) {
                        if (next) ++a;
                        break;
                    }
                    ++a;
                }
                BoardSlot* found = SlotAt(x, y + a);
                if (found->CurrentNode) {
                    MoveNode(found, slot);
                    if (!found->IsTaken) engine::Log::Debug("498 is taken false");
                } else {
                    // Made in the top slot, so its value avoids the top slot's neighbours, then falls.
                    CreateNotMergableNode(found, possibleNodes, forced);
                    // CreateNode has already stored the new piece in the top slot, so the move
                    // finds it there. If no piece could be made, MoveNode returns at once and the
                    // gap stays.
                    MoveNode(found, slot);
                    if (!found->IsTaken) engine::Log::Debug("477 is taken false");
                }
            }
            // The move has left a hole higher up, and this closes what it can before the next row
            // is looked at.
            Climb(x, y + 1, possibleNodes, forced);
        }
    }
}

// A single pass upward in which each empty slot takes only from the slot right above it. Where
// that one is empty too, MoveNode does nothing and the gap waits for the caller to reach its row.
// The pass ends at the top row, which gets a new piece if it is empty.
void Board::Climb(int x, int fromRow, std::vector<std::int64_t>& possibleNodes, std::int64_t nodeToSpawn) {
    const int height = RowCount(x);
    for (int k = fromRow; k < height; ++k) {
        BoardSlot* slot = SlotAt(x, k);
        if (!slot || slot->CurrentNode) continue;
        if (IsTopRow(*slot)) {
            SpawnInto(slot, possibleNodes, nodeToSpawn);
            continue;
        }
        MoveNode(SlotAt(x, k + 1), slot);
        if (!slot->IsTaken) slot->AssignNode(slot->CurrentNode.Get());
    }
}

// Does nothing without both slots and a piece to move, and never overwrites a piece in the target.
// The source slot ends up empty, which is what lets the next piece follow into it.
void Board::MoveNode(BoardSlot* fromBoardSlot, BoardSlot* toBoardSlot) {
    if (!fromBoardSlot || !toBoardSlot) return;
    Node* node = fromBoardSlot->CurrentNode.Get();
    if (!node) return;
    if (toBoardSlot->CurrentNode) {
        engine::Log::Debug("Moving Node failed - toBoardSlot is taken   " + fromBoardSlot->Object().name +
                           "-->" + toBoardSlot->Object().name);
        return;
    }
    toBoardSlot->CurrentNode = node;
    fromBoardSlot->CurrentNode = nullptr;
    node->SetPositions(fromBoardSlot->GetTransform().Position(), toBoardSlot->GetTransform().Position());
    Place(*node, *toBoardSlot);
}

// Exchanges the pieces of two slots during a drag; both must hold one. The two pointers are read
// before the first Place, since that call puts the trigger's piece in the tapped slot and the
// other piece could no longer be found there.
void Board::MoveNodeTo(BoardSlot* _triggerBoardSlot, BoardSlot* _tappedBoardSlot) {
    if (!_triggerBoardSlot || !_tappedBoardSlot) return;
    Node* fromTrigger = _triggerBoardSlot->CurrentNode.Get();
    Node* fromTapped = _tappedBoardSlot->CurrentNode.Get();
    if (!fromTrigger || !fromTapped) return;
    fromTrigger->SetPositions(_triggerBoardSlot->GetTransform().Position(),
                              _tappedBoardSlot->GetTransform().Position());
    Place(*fromTrigger, *_tappedBoardSlot);
    // The drag moves this one itself.
    Place(*fromTapped, *_triggerBoardSlot);
}

// The same exchange as MoveNodeTo, but both pieces are given a start and an end position, so
// neither relies on the drag to move it.
void Board::SwitchNodePlaces(BoardSlot* _boardSlot1, BoardSlot* _boardSlot2) {
    if (!_boardSlot1 || !_boardSlot2) return;
    Node* first = _boardSlot1->CurrentNode.Get();
    Node* second = _boardSlot2->CurrentNode.Get();
    if (!first || !second) return;
    // Slot positions, not piece positions, so a piece that is off its place still gets the exact
    // slot centres.
    const engine::Vec3 p1 = _boardSlot1->GetTransform().Position();
    const engine::Vec3 p2 = _boardSlot2->GetTransform().Position();
    second->SetPositions(p2, p1);
    Place(*second, *_boardSlot1);
    first->SetPositions(p1, p2);
    Place(*first, *_boardSlot2);
}

bool Board::IsNotSettled() const {
    const engine::Vec2 grid = GameContext::Of(*this).GameplayConfig().GridSize;
    // With a cell of 1.0 a piece may be up to 0.01 off. The absolute value keeps a negative
    // spacing from giving a tolerance that no piece could meet. The grid has no depth, so z
    // borrows the tolerance of x.
    const float toleranceX = std::fabs(grid.x) * kRestTolerance;
    const float toleranceY = std::fabs(grid.y) * kRestTolerance;
    for (int x = 0; x < ColumnCount(); ++x)
        for (int y = 0; y < RowCount(x); ++y) {
            BoardSlot* slot = SlotAt(x, y);
            if (!slot) continue;
            Node* node = slot->CurrentNode.Get();
            if (!node) return true;
            const engine::Vec3 at = node->GetTransform().Position();
            const engine::Vec3 rest = node->OriginalPosition;
            if (std::fabs(at.x - rest.x) > toleranceX || std::fabs(at.y - rest.y) > toleranceY ||
                std::fabs(at.z - rest.z) > toleranceX)
                return true;
            // A tween can be tied to the transform or to the object, so both are asked.
            if (engine::tween::IsTweening(slot->GetTransform()) || engine::tween::IsTweening(slot->Object()))
                return true;
        }
    // While a check runs, a gesture could start under a merge and have its release swallowed by the
    // refill's input lock.
    const LevelState& gameplay = GameContext::Of(*this).Level();
    // -1 is the value of globalCombo while no combo is being counted.
    return gameplay.globalCombo != -1 || gameplay.IsCheckRunning();
}

// Stops at the first occupied slot that reports a neighbour of the same type. It locks input and
// does not unlock it; the caller has to act on the result.
bool Board::CheckBoardForAvailableMoves() const {
    engine::Bus().Broadcast(Message::LockInput, true);
    for (int x = 0; x < ColumnCount(); ++x)
        for (int y = 0; y < RowCount(x); ++y)
            if (BoardSlot* slot = SlotAt(x, y);
                slot && slot->CurrentNode && slot->CheckForNeighbourWithSameNodeType())
                return true;
    return false;
}

// Answers the lock set by the test: a move exists and the board is announced as ready for input,
// or there is none and the Reshuffle screen opens.
void Board::OnFalldownAnimationDone() {
    if (CheckBoardForAvailableMoves())
        engine::Bus().Broadcast(Message::OnBoardReadyForInput);
    else
        GameContext::Of(*this).Flow().OpenScreen(GUIScreenType::Reshuffle);
}

void Board::OnBoardSlotSelected(BoardSlot* /*_boardSlot*/) {}

// Slides the pieces out one after another, starting at the top right. On a 4 by 4 board the piece
// at (3, 3) waits 0.2 seconds and the one at (0, 0) waits 0.8.
void Board::ClearBoardAnimation() {
    const int width = ColumnCount();
    const int height = RowCount(0);
    constexpr float kStep = 0.1f, kLeaveTime = 0.6f, kLeaveX = 10;
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < RowCount(x); ++y) {
            Node* node = SlotAt(x, y) ? SlotAt(x, y)->CurrentNode.Get() : nullptr;
            if (!node) continue;
            engine::Transform& transform = node->GetTransform();
            engine::tween::To(
                node->Object(), [&transform] { return transform.localPosition.x; },
                [&transform](float v) { transform.localPosition.x = v; }, kLeaveX, kLeaveTime, &transform)
                .SetDelay((height - y) * kStep + (width - x) * kStep);
        }
    // As long as the longest delay and one slide together, so the next level cannot start before
    // the last piece is out: 0.4 + 0.4 + 0.6 is 1.4 seconds on a 4 by 4 board, plus the configured
    // wait.
    const float wait =
        height * kStep + width * kStep + kLeaveTime + GameContext::Of(*this).GUIConfig().WinPanelWaitTime;
    engine::tween::DelayedCall(
        Object(), wait, [this] { GameContext::Of(*this).Flow().StartNextLevel(); }, true);
}

}  // namespace game
