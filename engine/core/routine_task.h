// Internal: the scheduler's record of one started routine (used by scene.cpp and routine.cpp).
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>

#include "engine/core/lifetime.h"
#include "engine/core/routine.h"

namespace engine {

class Component;
class Scene;

struct RoutineTask {
    std::uint64_t id = 0;
    Scene* scene = nullptr;
    const Component* owner = nullptr;
    LifeWatch ownerWatch;
    Routine::Handle top;           // owned
    std::coroutine_handle<> leaf;  // the innermost routine that is suspended
    WaitKind wait = WaitKind::None;
    double wakeAt = 0;
    std::int64_t frame = 0;  // frame on which the wait began
    std::function<bool()> until;
    bool done = false;
    bool stopped = false;
    bool running = false;
    // Set when the leaf changed to a routine that must run in this same step: a sub-routine just
    // awaited, or the routine that awaited one that just ended.
    bool carryOn = false;

    // Runs the task from its leaf until it waits or ends, passing control between sub-routines.
    void Step();

    // The task whose routine is executing right now (routines nest when one starts another).
    static RoutineTask*& Current();
};

}  // namespace engine
