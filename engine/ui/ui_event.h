// A list of callbacks a UI element fires (a button's click).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

class UIEvent {
public:
    using Listener = std::function<void()>;
    using ListenerId = std::uint64_t;

    ListenerId AddListener(Listener listener);
    void RemoveListener(ListenerId id);
    void RemoveAllListeners() { listeners_.clear(); }
    size_t ListenerCount() const { return listeners_.size(); }
    // Calls the listeners present when it starts, in the order they were added; one added or removed
    // by a listener takes effect from the next call.
    void Invoke() const;

private:
    struct Entry {
        ListenerId id;
        Listener call;
    };
    std::vector<Entry> listeners_;
    ListenerId nextId_ = 1;
};

}  // namespace engine
