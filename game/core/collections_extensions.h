// Small helpers over lists and arrays that draw from the host's one random source, so a run with a
// fixed seed repeats exactly. Every helper makes exactly the draws its comment names.
#pragma once

#include <cstddef>
#include <utility>

#include "engine/core/random.h"

namespace game {

struct CollectionsExtensions {
    // Fisher-Yates from the back, in place: count - 1 draws (none for zero or one element).
    template <class List>
    static List& Shuffle(List& list) {
        int n = static_cast<int>(list.size());
        while (n > 1) {
            const int k = engine::Random::Range(0, n);
            auto value = std::move(list[k]);
            --n;
            list[k] = std::move(list[n]);
            list[n] = std::move(value);
        }
        return list;
    }

    // One draw. An empty table answers a default element instead of reading past its end.
    template <class Table>
    static auto RandomElement(const Table& table) {
        using T = std::decay_t<decltype(table[0])>;
        if (table.size() == 0) return T{};
        return T(table[engine::Random::Range(0, static_cast<int>(table.size()))]);
    }

    // One draw among the first maxElement elements (never past the table's end).
    template <class Table>
    static auto RandomElementLimited(const Table& table, int maxElement) {
        using T = std::decay_t<decltype(table[0])>;
        const int limit =
            maxElement < static_cast<int>(table.size()) ? maxElement : static_cast<int>(table.size());
        if (limit <= 0) return T{};
        return T(table[engine::Random::Range(0, limit)]);
    }

    // An element at another index than excludedIndex, which then holds the new index. A one-element
    // table answers its element without a draw; longer ones draw until the index differs.
    template <class Table>
    static auto RandomOtherElement(const Table& table, int& excludedIndex) {
        using T = std::decay_t<decltype(table[0])>;
        const int length = static_cast<int>(table.size());
        if (length == 0) return T{};
        if (length == 1) return T(table[0]);
        int index;
        do index = engine::Random::Range(0, length);
        while (index == excludedIndex);
        excludedIndex = index;
        return T(table[index]);
    }

    template <class Table, class Value>
    static void FillWith(Table& table, const Value& value) {
        for (auto& element : table) element = value;
    }
};

}  // namespace game
