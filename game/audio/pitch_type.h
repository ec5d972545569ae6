// Pitch choices an effect can be designed with; the effects played so far use fixed pitches, so
// nothing picks among these yet.
#pragma once

#include <cstdint>

namespace game {

enum class PitchType : std::int32_t {
    Normal = 0,
    Low = 1,
    High = 2,
    RandomLow = 3,
    RandomNormal = 4,
    RandomHigh = 5
};

}  // namespace game
