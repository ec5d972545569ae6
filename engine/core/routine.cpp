#include "engine/core/routine.h"

#include <stdexcept>

#include "engine/core/routine_task.h"
#include "engine/core/scene.h"

namespace engine {

RoutineTask*& RoutineTask::Current() {
    static RoutineTask* current = nullptr;
    return current;
}

void RoutineTask::Step() {
    do {
        carryOn = false;
        leaf.resume();
    } while (carryOn);
}

void Routine::promise_type::FinalAwaiter::await_suspend(std::coroutine_handle<promise_type> h) noexcept {
    RoutineTask* task = RoutineTask::Current();
    // Without a task the awaiting routine runs this one inline and carries on by itself.
    if (!task) return;
    if (auto next = h.promise().continuation) {
        task->leaf = next;
        task->carryOn = true;
    } else {
        task->done = true;
    }
}

bool Routine::await_suspend(std::coroutine_handle<> caller) noexcept {
    handle_.promise().continuation = caller;
    if (RoutineTask* task = RoutineTask::Current()) {
        task->leaf = handle_;
        task->carryOn = true;
        return true;
    }
    // Nothing schedules it (a routine awaited outside a started one, which cannot wait either):
    // run it here, and let the caller go on at once if it has finished.
    handle_.resume();
    return !handle_.done();
}

void WaitAwaiter::await_suspend(std::coroutine_handle<> h) const {
    RoutineTask* task = RoutineTask::Current();
    if (!task) throw std::logic_error("engine: a routine wait was awaited outside a started routine");
    task->leaf = h;
    task->wait = kind;
    task->until = until;
    task->frame = task->scene->clock.frameCount;
    if (kind == WaitKind::GameTime) task->wakeAt = task->scene->clock.time + seconds;
    if (kind == WaitKind::RealTime) task->wakeAt = task->scene->clock.unscaledTime + seconds;
}

}  // namespace engine
