// The UI touch lock: switches all touch handling of the screen-space UI off and on, for a moment
// (a button press) or until told.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"

namespace game {

class Vex_GUIEventSystemLock : public engine::Behaviour<Vex_GUIEventSystemLock> {
public:
    // The one live lock.
    static inline engine::Ref<Vex_GUIEventSystemLock> instance;

    float lockTimer = 0.2f;  // seconds of game time
    bool locked = false;

    // Locks for lockTimer seconds; a call while locked neither extends nor repeats the lock.
    void LockForTime();
    void Lock();
    void Unlock();

    // A second lock in the scene removes itself.
    void Awake() override;
    // The touch switch outlives scenes: a lock that goes while locked gives the touches back.
    void OnDestroy() override;

private:
    engine::TimerHandle unlockTimer;
};

}  // namespace game
