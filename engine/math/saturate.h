// Counters that stop at the ends of their range instead of wrapping round.
#pragma once

#include <cstdint>
#include <limits>

namespace engine {

// a + b, held within the range of int.
constexpr int SaturatingAdd(int a, std::int64_t b) {
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

}  // namespace engine
