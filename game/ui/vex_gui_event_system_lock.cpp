/*
 * Turns UI touches off and on through one global switch, with a single lock registered in
 * `instance`.
 */
#include "game/ui/vex_gui_event_system_lock.h"

#include "engine/ui/ui_input.h"

namespace game {

void Vex_GUIEventSystemLock::Awake() {
    if (Vex_GUIEventSystemLock* live = instance.Get(); live && live != this && live->IsAlive()) {
        Object().Destroy();
        return;
    }
    instance = this;
}

void Vex_GUIEventSystemLock::OnDestroy() {
    // A duplicate fails this test, so its removal leaves the live lock's state alone.
    if (instance.RawForRemap() == this && locked) engine::UIInput::touchEnabled = true;
}

void Vex_GUIEventSystemLock::LockForTime() {
    if (locked) return;
    Lock();
    unlockTimer = Invoke(lockTimer, [this] { Unlock(); });
}

void Vex_GUIEventSystemLock::Lock() {
    locked = true;
    engine::UIInput::touchEnabled = false;
}

void Vex_GUIEventSystemLock::Unlock() {
    // Drops the pending timer too: left running after an early unlock, it would end a later lock
    // before its time.
    if (unlockTimer) {
        if (engine::Scene* scene = GetScene()) scene->CancelInvoke(unlockTimer);
        unlockTimer = {};
    }
    locked = false;
    engine::UIInput::touchEnabled = true;
}

}  // namespace game
