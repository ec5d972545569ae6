// Every event name the game broadcasts on the bus, and the argument types each one carries.
//
// Each event's argument types are part of its constant: a handler must take exactly these types
// (by value or const reference) and a broadcast must pass values that convert to them without
// narrowing, or the code does not compile. The names are what the trace and the tests read.
// Scene things travel as plain pointers (nullptr = none): delivery is synchronous, and a handler
// that keeps one stores it as an engine::Ref. The drag line record is shared, so it travels as
// std::shared_ptr<InputData>.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/events/event.h"
#include "game/core/game_state.h"
#include "game/core/move_direction.h"

namespace engine {
class EventFormatters;
}  // namespace engine

namespace game {

class Board;
class BoardSlot;
class Node;
struct InputData;

struct Message {
    // (GameState newState, GameState previousState), before the stored state changes.
    static constexpr engine::Event<GameState, GameState> PreGameStateChange{"PreGameStateChange"};
    // (GameState newState, GameState previousState), right after it changed.
    static constexpr engine::Event<GameState, GameState> PostGameStateChange{"PostGameStateChange"};
    // Declared only: never sent, never heard.
    static constexpr const char* GUIPanelChange = "GUIPanelChange";
    // (bool lock)
    static constexpr engine::Event<bool> LockInput{"OnLockInput"};
    // ()
    static constexpr engine::Event<> OnDisableInput{"OnDisableInput"};
    // (MoveDirection axis, bool lock): the axis a tutorial step demonstrates, for the trace; no drag
    // obeys it, nothing hears it.
    static constexpr engine::Event<MoveDirection, bool> OnLockInputAxis{"OnLockInputAxis"};
    // (Node* piece). Declared only: a press announces itself as OnBoardSlotSelected; nothing sends
    // or hears this.
    static constexpr engine::Event<Node*> OnUserNodePickedUp{"OnUserNodePickedUp"};
    // (Node* piece), always sent with nullptr.
    static constexpr engine::Event<Node*> OnUserNodePutDown{"OnUserNodePutDown"};
    // (std::shared_ptr<InputData> lineRecord, bool validMove)
    static constexpr engine::Event<std::shared_ptr<InputData>, bool> OnInputDone{"OnInputDone"};
    // ()
    static constexpr engine::Event<> OnDeselectAllBoardSlots{"OnDeselectAllBoardSlots"};
    // ()
    static constexpr engine::Event<> OnBoardCheckDone{"OnBoardCheckDone"};
    // (int mergePoints)
    static constexpr engine::Event<int> OnMergeFeedback{"OnMergeFeedback"};
    // ()
    static constexpr engine::Event<> OnJumpNode{"OnJumpNode"};
    // (int chain): the ended chain's length, its counted merges
    static constexpr engine::Event<int> OnMergeFeedbackFinal{"OnMergeFeedbackFinal"};
    // ()
    static constexpr engine::Event<> OnInputStartedFeedback{"OnInputStartedFeedback"};
    // (std::int64_t value)
    static constexpr engine::Event<std::int64_t> OnNodeMerge{"OnNodeMerge"};
    // (Board* board)
    static constexpr engine::Event<Board*> OnBoardCreated{"OnBoardCreated"};
    // ()
    static constexpr engine::Event<> OnBoardReady{"OnBoardReady"};
    // ()
    static constexpr engine::Event<> OnBoardReadyForInput{"OnBoardReadyForInput"};
    // (BoardSlot* slot)
    static constexpr engine::Event<BoardSlot*> OnBoardSlotSelected{"OnBoardSlotSelected"};
    // ()
    static constexpr engine::Event<> OnLevelWin{"OnLevelWin"};
    // ()
    static constexpr engine::Event<> OnLevelLoose{"OnLevelLoose"};
    // ()
    static constexpr engine::Event<> On4x4Unlocked{"On4x4Unlocked"};
    // (int lives, bool animate)
    static constexpr engine::Event<int, bool> OnPlayerLifesChanged{"OnPlayerLifesChanged"};
    // (int points)
    static constexpr engine::Event<int> OnAddPlayerExp{"OnAddPlayerExp"};
    // ()
    static constexpr engine::Event<> OnGlobalComboReset{"OnGlobalComboReset"};
    // (bool lock)
    static constexpr engine::Event<bool> OnLockGameplay{"OnLockGameplay"};
    // (std::string milestoneLabel)
    static constexpr engine::Event<std::string> OnMilestoneReached{"OnMilestoneReached"};
};

// Teaches a set of formatters (an observer's, such as the trace's) to show the game's enums by name.
void RegisterMessageFormatters(engine::EventFormatters& formatters);

}  // namespace game
