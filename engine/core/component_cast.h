// The component look-ups' type test: a dynamic_cast whose answer is remembered per dynamic type, as a
// failed dynamic_cast compares type names all the way up the hierarchy, and the scene and the UI test
// hundreds of components a frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

namespace engine {

namespace detail {
// Whether a dynamic type converts to one target type: a small open-addressed table keyed by the
// type_info's address. It never allocates; a type that finds the table full is simply not remembered.
struct CastMemo {
    static constexpr std::size_t kSlots = 128;
    const std::type_info* types[kSlots] = {};
    bool answers[kSlots] = {};

    // 1 yes, 0 no, -1 unknown (slot is where to remember it, or kSlots when full).
    int Find(const std::type_info* type, std::size_t& slot) const {
        std::size_t i = (reinterpret_cast<std::uintptr_t>(type) >> 4) % kSlots;
        for (std::size_t probes = 0; probes < kSlots; ++probes, i = (i + 1) % kSlots) {
            if (types[i] == type) return answers[i] ? 1 : 0;
            if (!types[i]) {
                slot = i;
                return -1;
            }
        }
        slot = kSlots;
        return -1;
    }
};
}  // namespace detail

// `from` as a T, or nullptr when it is not one; `from` must not be null.
template <class T, class From>
T* CastComponent(From* from) {
    // Per thread: scene things live on one thread, and a table per thread needs no lock.
    static thread_local detail::CastMemo memo;
    const std::type_info* type = &typeid(*from);
    std::size_t slot = 0;
    int known = memo.Find(type, slot);
    if (known < 0) {
        known = dynamic_cast<T*>(from) != nullptr ? 1 : 0;
        if (slot < detail::CastMemo::kSlots) {
            memo.types[slot] = type;
            memo.answers[slot] = known == 1;
        }
    }
    if (known == 0) return nullptr;
    if constexpr (std::is_base_of_v<std::remove_cv_t<From>, std::remove_cv_t<T>>)
        return static_cast<T*>(from);
    else
        return dynamic_cast<T*>(from);
}

}  // namespace engine
