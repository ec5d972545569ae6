#include "engine/hosts/web/web_pointer.h"

namespace engine {

void WebPointer::Queue(Kind kind, int pointerId, Vec2 drawablePoint) {
    queued_.push_back({kind, pointerId, drawablePoint});
}

void WebPointer::Poll(GameArea area, bool takeQueued) {
    state_.pressedThisFrame = false;
    state_.releasedThisFrame = false;
    if (releasePending_ && takeQueued) {
        releasePending_ = false;
        state_.releasedThisFrame = true;
    }
    if (pendingMove_) {
        if (state_.held) state_.position = area.ToLocal(*pendingMove_);
        pendingMove_.reset();
    }
    if (!takeQueued) return;
    // Applying may queue nothing, but take the list first so the loop never sees it grow.
    std::vector<Event> events;
    events.swap(queued_);
    for (const Event& event : events) Apply(event, area);
    events.clear();
    if (queued_.empty()) queued_.swap(events);  // keep the memory for the next frame
}

void WebPointer::Apply(const Event& event, GameArea area) {
    switch (event.kind) {
        case Kind::Down:
            if (state_.held) return;                  // a second finger
            if (!area.Contains(event.point)) return;  // on the bars: the game has nothing there
            id_ = event.id;
            state_.pressedThisFrame = true;
            state_.held = true;
            state_.position = area.ToLocal(event.point);
            return;
        case Kind::Move:
            if (!state_.held || event.id != *id_) return;
            if (state_.pressedThisFrame) {
                pendingMove_ = event.point;
                return;
            }
            state_.position = area.ToLocal(event.point);
            return;
        case Kind::Up:
            if (!state_.held || event.id != *id_) return;
            state_.position = area.ToLocal(event.point);
            pendingMove_.reset();  // the lift came later than any move still waiting
            Release();
            return;
        case Kind::Cancel:
            // The browser took the touch over (a system gesture): let go where it last was.
            if (!state_.held || event.id != *id_) return;
            pendingMove_.reset();
            Release();
            return;
    }
}

void WebPointer::Release() {
    state_.releasedThisFrame = true;
    state_.held = false;
    id_.reset();
}

void WebPointer::LetGo() {
    queued_.clear();
    pendingMove_.reset();
    if (!state_.held) return;
    state_.held = false;
    id_.reset();
    releasePending_ = true;
}

}  // namespace engine
