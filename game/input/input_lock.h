// The input lock and its one owner. Any part of the game takes the lock by broadcasting "OnLockInput"
// true (a valid move, a check round, a piece made, the search for available moves, a screen that locks
// while open, a level's end); nothing but this lock lets it go. It opens at the settled moment: the
// first frame on which the drag controller, reading input again, finds the board settled (no empty
// cell, no piece away from its cell, no cell animating, no chain being counted). Until then it says
// "OnLockInput" true once a frame, and at that moment "OnLockInput" false; both are notices for the
// trace, heard by nobody in the game. What follows the moment listens to it here: the save of the move
// just settled, and the drag controller, which reads the pointer again from the next frame.
#pragma once

#include "engine/ui/ui_event.h"
#include "game/core/singleton_behaviour.h"

namespace game {

class Board;

class InputLock : public SingletonBehaviour<InputLock> {
public:
    void Awake() override;

    bool Locked() const { return locked; }
    // "OnLockInput": true takes the lock (again); false is this lock's own notice that it opened and
    // changes nothing, wherever it comes from.
    void LockInput(bool lock);
    // Asked once a frame while the lock is held, by the drag controller while input is enabled and
    // play is not locked: opens the lock when `board` has settled, and says either way.
    void ReleaseIfSettled(const Board* board);

    // Every "OnLockInput" true, as it is heard.
    engine::UIEvent& Taken() { return taken; }
    // The settled moment: the lock has just opened, after its "OnLockInput" false.
    engine::UIEvent& Settled() { return settled; }

private:
    bool locked = false;
    engine::UIEvent taken;
    engine::UIEvent settled;
};

}  // namespace game
