// How the SDK wrappers register: the first one becomes the instance, a later one removes itself
// (the component only, not its object).
#pragma once

namespace game {

template <class T>
void RegisterWrapperInstance(T& self) {
    if (!T::instance)
        T::instance = &self;
    else if (T::instance.Get() != &self)
        self.Destroy();
}

}  // namespace game
