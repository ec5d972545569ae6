// The hint for a player who is stuck: after some seconds on a settled board without a touch, one
// move that merges is shown. The piece to drag nudges towards where it should go and the drag line
// lies along its way; the next touch puts both away. Never during the tutorial, whose hand shows the
// move, and never when no drag merges. A switch in the settings turns it off.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/vec.h"
#include "engine/tween/sequence.h"
#include "game/board/merge_moves.h"
#include "game/core/game_state.h"

namespace engine {
class Renderer;
}

namespace game {

class Board;
class BoardSlot;
class LineVisuals;
class Node;

class MoveHint : public engine::Behaviour<MoveHint> {
public:
    // Seconds of game time on a settled board without a touch before the hint shows.
    float HintDelay = 6;
    // The nudge: how far towards the way to go (world units) and how long each way, then a rest.
    float NudgeDistance = 0.12f;
    float NudgeTime = 0.16f;
    float RestTime = 0.9f;
    // Rounds of nudging before the piece keeps still (the line stays): a phone left lying with a hint
    // up must not redraw for ever.
    int NudgeRounds = 4;
    // The drag line's length along its own y: the hint stretches it to reach from the piece to the
    // cell it should go to, no farther. 0 leaves it as long as it is.
    float LineLength = 0;

    // The switch lives in the preferences (on unless the player turned it off); a change is written
    // at once.
    static constexpr const char* kHintPreference = "hintOn";
    static bool HintOn();
    static void SetHintOn(bool on);

    // A settled board in play after the tutorial, input open and nothing held: where the hint (or
    // the note that no drag merges) may show.
    static bool BoardAtRest(const engine::Component& asker);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // The move shown, none while hidden.
    const std::optional<Drag>& ShownDrag() const { return shown; }
    // Puts the piece and the drag line back as the drag controller left them.
    void Hide();

private:
    void OnBoardSlotSelected(BoardSlot* slot);
    void OnBoardCreated(Board* board);
    void OnGameStateChange(GameState newState, GameState previousState);
    // The board is at rest and the Hints switch is on.
    bool Ready() const;
    void Show(Board& board);

    float untouched = 0;
    std::optional<Drag> shown;
    engine::Ref<Node> piece;
    engine::Ref<LineVisuals> marker;
    engine::Vec3 visualsRest{};
    // The line's renderers and the drawing order each had before the hint raised it.
    std::vector<std::pair<engine::Ref<engine::Renderer>, int>> lineOrders;
    engine::tween::Sequence nudge;
};

}  // namespace game
