// Every event name the game broadcasts on the bus, and the argument types each one carries.
//
// Handlers take exactly these parameter types (by value or const reference); the bus refuses a
// mismatch, so a value must be broadcast as its listed type (Broadcast<std::int64_t>(...)).
// Scene things travel as plain pointers (nullptr = none): delivery is synchronous, and a handler
// that keeps one stores it as an engine::Ref. The drag line record is shared, so it travels as
// std::shared_ptr<InputData>.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/core/game_state.h"
#include "game/core/move_direction.h"

namespace game {

class Board;
class BoardSlot;
class Node;
struct InputData;

struct Message {
    // (GameState newState, GameState previousState), before the stored state changes.
    static constexpr const char* PreGameStateChange = "PreGameStateChange";
    // (GameState newState, GameState previousState), right after it changed.
    static constexpr const char* PostGameStateChange = "PostGameStateChange";
    // Declared only: never sent, never heard.
    static constexpr const char* GUIPanelChange = "GUIPanelChange";
    // (bool lock)
    static constexpr const char* LockInput = "OnLockInput";
    // ()
    static constexpr const char* OnDisableInput = "OnDisableInput";
    // (MoveDirection axis, bool lock)
    static constexpr const char* OnLockInputAxis = "OnLockInputAxis";
    // (Node* piece)
    static constexpr const char* OnUserNodePickedUp = "OnUserNodePickedUp";
    // (Node* piece), always sent with nullptr.
    static constexpr const char* OnUserNodePutDown = "OnUserNodePutDown";
    // (std::shared_ptr<InputData> lineRecord, bool validMove)
    static constexpr const char* OnInputDone = "OnInputDone";
    // ()
    static constexpr const char* OnDeselectAllBoardSlots = "OnDeselectAllBoardSlots";
    // ()
    static constexpr const char* OnBoardCheckDone = "OnBoardCheckDone";
    // (int mergePoints)
    static constexpr const char* OnMergeFeedback = "OnMergeFeedback";
    // ()
    static constexpr const char* OnJumpNode = "OnJumpNode";
    // (int combo)
    static constexpr const char* OnMergeFeedbackFinal = "OnMergeFeedbackFinal";
    // ()
    static constexpr const char* OnInputStartedFeedback = "OnInputStartedFeedback";
    // (std::int64_t value)
    static constexpr const char* OnNodeMerge = "OnNodeMerge";
    // (Board* board)
    static constexpr const char* OnBoardCreated = "OnBoardCreated";
    // ()
    static constexpr const char* OnBoardReady = "OnBoardReady";
    // ()
    static constexpr const char* OnBoardReadyForInput = "OnBoardReadyForInput";
    // (BoardSlot* slot)
    static constexpr const char* OnBoardSlotSelected = "OnBoardSlotSelected";
    // ()
    static constexpr const char* OnLevelWin = "OnLevelWin";
    // ()
    static constexpr const char* OnLevelLoose = "OnLevelLoose";
    // ()
    static constexpr const char* On4x4Unlocked = "On4x4Unlocked";
    // (int lives, bool animate)
    static constexpr const char* OnPlayerLifesChanged = "OnPlayerLifesChanged";
    // (int points)
    static constexpr const char* OnAddPlayerExp = "OnAddPlayerExp";
    // ()
    static constexpr const char* OnGlobalComboReset = "OnGlobalComboReset";
    // (bool lock)
    static constexpr const char* OnLockGameplay = "OnLockGameplay";
    // (std::string milestoneLabel)
    static constexpr const char* OnMilestoneReached = "OnMilestoneReached";
};

// Teaches the bus's trace to show the game's enums by name. Safe to call more than once.
void RegisterMessageFormatters();

}  // namespace game
