#include "game/input/input_lock.h"

#include "engine/events/event_bus.h"
#include "game/board/board.h"
#include "game/core/message.h"

namespace game {

void InputLock::Awake() {
    Listen(Message::LockInput, &InputLock::LockInput);
}

void InputLock::LockInput(bool lock) {
    if (!lock) return;
    locked = true;
    taken.Invoke();
}

void InputLock::ReleaseIfSettled(const Board* board) {
    if (!board || board->IsNotSettled()) {
        engine::Bus().Broadcast(Message::LockInput, true);
        return;
    }
    locked = false;
    engine::Bus().Broadcast(Message::LockInput, false);
    // A part that took the lock again on hearing the notice keeps it: the moment waits for the next
    // settled frame.
    if (!locked) settled.Invoke();
}

}  // namespace game
