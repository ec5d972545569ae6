// "The current one" for objects that nest (scenes, hosts): the newest alive is current. One destroyed
// out of order is taken out of the chain, so the chain never leads back to a freed object.
#pragma once

namespace engine {

template <class T>
void LeaveCurrentStack(T*& current, T* self, T* T::*previous) {
    if (current == self) {
        current = self->*previous;
        return;
    }
    for (T* p = current; p; p = p->*previous)
        if (p->*previous == self) {
            p->*previous = self->*previous;
            return;
        }
}

}  // namespace engine
