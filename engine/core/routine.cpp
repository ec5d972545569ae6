#include "engine/core/routine.h"

#include <stdexcept>

#include "engine/core/routine_task.h"
#include "engine/core/scene.h"

namespace engine {

RoutineTask*& RoutineTask::Current() {
    static RoutineTask* current = nullptr;
    return current;
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    RoutineTask* task = RoutineTask::Current();
    if (auto next = h.promise().continuation) {
        if (task) task->leaf = next;
        return next;
    }
    if (task) task->done = true;
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::await_suspend(std::coroutine_handle<> caller) noexcept {
    handle_.promise().continuation = caller;
    if (RoutineTask* task = RoutineTask::Current()) task->leaf = handle_;
    return handle_;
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
