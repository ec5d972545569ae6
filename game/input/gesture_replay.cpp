// The drag controller's side of recording and replaying: each frame of a held gesture told as a step
// (its positions rounded to sixteenths of a cell, but never across a point where the controller would
// decide otherwise), and the steps of a replay taken back as the pointer's points.
#include <cmath>
#include <cstdlib>

#include "game/board/board.h"
#include "game/board/board_slot.h"
#include "game/board/node.h"
#include "game/board/node_input.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/input/input_manager.h"

namespace game {
namespace {

constexpr float kChangePlacesAt = 0.5f;
// A fixing step must lie this far out (sixteenths) for a replay's point to fix the axis again.
constexpr int kLeastFixQ = 3;
constexpr int kSearch = 12;

// What the controller decides for a piece at `at`: the changes of places from the cell centred at
// `before`, and whether the next frame finds it beyond the centre it ends in.
struct Decision {
    int swaps;
    bool beyond;
    bool operator==(const Decision&) const = default;
};

Decision Decide(float at, float before, float after) {
    const float offset = at - before;
    int swaps = 0;
    if (std::fabs(offset) > kChangePlacesAt) swaps = static_cast<int>(std::nearbyint(std::fabs(offset)));
    return {offset > 0 ? swaps : -swaps, at > after};
}

}  // namespace

float InputManager::AxisOf(const engine::Vec3& v) const {
    return moveDirection == MoveDirection::Horizontal ? v.x : v.y;
}

void InputManager::BeginNotes() {
    followCount = 0;
    fixSense = 0;
}

// The recorded position of a follow: the nearest sixteenth from which the controller decides as it did.
static int QuantizedFollow(float origin, float at, float before, float after, int swaps, float low,
                           float high, bool fixing) {
    const Decision wanted{swaps, at > after};
    const int nearest = static_cast<int>(std::lround((at - origin) * 16.f));
    for (int k = 0; k <= kSearch; ++k)
        for (int q : {nearest + k, nearest - k}) {
            const float p = AxisPoint(origin, q);
            const bool atEnd = p == low || p == high;
            if (p < low || p > high) continue;
            if (fixing && std::abs(q) < kLeastFixQ && !atEnd) continue;
            if (Decision{Decide(p, before, after).swaps, p > after} == wanted) return q;
        }
    return nearest;
}

GestureStep InputManager::StepOfFrame(bool wasFixed, bool release) const {
    GestureStep step;
    const float origin = AxisOf(originalPosition);
    auto quantized = [&](const FollowNote& n, bool fixing) {
        return static_cast<std::int16_t>(
            QuantizedFollow(origin, n.at, n.before, n.after, n.swaps, n.low, n.high, fixing));
    };
    const bool fixedNow = !wasFixed && IsDirectionDetermined;
    // A fix runs one follow that stays where the fix left the piece; a release then follows once more.
    int next = 0;
    if (release) {
        step.kind = GestureStep::Kind::Release;
        if (fixedNow && followCount > 0) {
            step.fixes = true;
            step.vertical = moveDirection == MoveDirection::Vertical;
            step.sense = static_cast<std::int8_t>(fixSense > 0 ? 1 : -1);
            step.fixQ = quantized(follows[0], true);
            next = 1;
        }
        if (IsDirectionDetermined) {
            step.follow = followCount > next ? GestureStep::Follow::To : GestureStep::Follow::Miss;
            if (followCount > next) step.q = quantized(follows[next], false);
        }
        return step;
    }
    if (fixedNow && followCount > 0) {
        step.kind = GestureStep::Kind::Fix;
        step.vertical = moveDirection == MoveDirection::Vertical;
        step.sense = static_cast<std::int8_t>(fixSense > 0 ? 1 : -1);
        step.q = quantized(follows[0], true);
    } else if (wasFixed) {
        step.kind = followCount > 0 ? GestureStep::Kind::Follow : GestureStep::Kind::Miss;
        if (followCount > 0) step.q = quantized(follows[0], false);
    }
    return step;
}

void InputManager::FollowHeldPress() {
    const bool held = IsDragInProgress && DraggedNode();
    const bool wasFixed = IsDirectionDetermined;
    BeginNotes();
    ContinueDrag();
    if (held) Tell(StepOfFrame(wasFixed, false));
}

void InputManager::Tell(const GestureStep& step) {
    if (recorder) recorder->OnStep(step);
}

void InputManager::TellEnd(bool inPressFrame, bool abandoned) {
    if (!recorder) return;
    GestureStep step;
    step.kind = abandoned ? GestureStep::Kind::Abandon : GestureStep::Kind::EndPress;
    step.inPressFrame = inPressFrame;
    recorder->OnStep(step);
}

bool InputManager::FeedPress(int x, int y) {
    Board* board = GameplayManager::instance()->currentBoard.Get();
    BoardSlot* slot = board ? board->SlotAt(x, y) : nullptr;
    Node* node = slot ? slot->CurrentNode.Get() : nullptr;
    NodeInput* handle = node ? node->nodeInput.Get() : nullptr;
    if (!handle || handle->tutorialNode) return false;
    EndHeldPress(false);
    // The press holds the piece at its centre: the steps that follow are where the piece went.
    fedFollow = true;
    fedFollowPoint = node->OriginalPosition;
    BeginPress(handle);
    return CurrentNodeInput.Get() == handle;
}

void InputManager::FeedStep(const GestureStep& step) {
    using K = GestureStep::Kind;
    auto along = [this](float axisValue, float cross) {
        engine::Vec3 p = originalPosition;
        if (moveDirection == MoveDirection::Horizontal) {
            p.x = axisValue;
            p.y += cross;
        } else {
            p.y = axisValue;
            p.x += cross;
        }
        return p;
    };
    // A point that fixes the axis as recorded: beyond the fixing distance, on the recorded axis and
    // side, and where the line's end holds the piece when the step lies at that end.
    auto fixPoint = [&](const GestureStep& s, int q) {
        moveDirection = s.vertical ? MoveDirection::Vertical : MoveDirection::Horizontal;
        const float start = AxisOf(originalPosition);
        float low = start, high = start;
        if (Node* node = DraggedNode())
            if (const BoardSlot* cell = node->CurrentBoardSlot.Get()) LineEnds(*cell, low, high);
        float axisValue = AxisPoint(start, q);
        if (axisValue == low || axisValue == high) axisValue += static_cast<float>(s.sense) * 0.25f;
        const float reach = std::fabs(axisValue - start);
        // The cross part lifts a short reach past the fixing distance without taking the axis over.
        const float cross = reach > DetermineDirectionAfterOffset ? 0.f : reach * (s.vertical ? 1.f : 0.99f);
        return along(axisValue, cross);
    };
    fedFix = fedFollow = false;
    // What is fed is told as what is taken (FollowHeldPress): a replay is recorded as the game it plays.
    switch (step.kind) {
        case K::Hold:
            fedFix = true;
            fedFixPoint = originalPosition;
            FollowHeldPress();
            break;
        case K::Miss:
            FollowHeldPress();
            break;
        case K::Fix:
            fedFix = fedFollow = true;
            fedFixPoint = fedFollowPoint = fixPoint(step, step.q);
            FollowHeldPress();
            break;
        case K::Follow:
            fedFollow = true;
            fedFollowPoint = along(AxisPoint(AxisOf(originalPosition), step.q), 0);
            FollowHeldPress();
            break;
        case K::Release:
            if (step.fixes) {
                fedFix = true;
                fedFixPoint = fixPoint(step, step.fixQ);
            } else if (!IsDirectionDetermined) {
                fedFix = true;
                fedFixPoint = originalPosition;
            }
            if (step.follow == GestureStep::Follow::To) {
                fedFollow = true;
                fedFollowPoint = along(AxisPoint(AxisOf(originalPosition), step.q), 0);
            }
            Release();
            break;
        case K::EndPress:
            if (!EndHeldPress(step.inPressFrame)) EndPress();
            break;
        case K::Abandon:
            // What dropped it in the recorded game (a screen opened over the board, say) is not
            // replayed: the gesture is dropped here.
            AbandonGesture();
            break;
    }
    fedFix = fedFollow = false;
}

}  // namespace game
