#include "engine/ui/ui_event.h"

#include <algorithm>

namespace engine {

UIEvent::ListenerId UIEvent::AddListener(Listener listener) {
    if (!listener) return 0;
    listeners_.push_back({nextId_, std::move(listener)});
    return nextId_++;
}

void UIEvent::RemoveListener(ListenerId id) {
    listeners_.erase(
        std::remove_if(listeners_.begin(), listeners_.end(), [&](const Entry& e) { return e.id == id; }),
        listeners_.end());
}

void UIEvent::Invoke() const {
    // A listener may clear this list or destroy the button that owns it: call a copy.
    const std::vector<Entry> snapshot = listeners_;
    for (const Entry& e : snapshot) e.call();
}

}  // namespace engine
