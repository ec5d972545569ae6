// The kinds of sound effect. A kind's value is also the index of its clip set in the audio
// configuration, so the numbers are part of the shipped data.
#pragma once

#include <cstdint>

namespace game {

enum class Sound : std::int32_t { Null = 0, Jump = 1, PickUp = 2, Merge = 3 };

inline constexpr int kSoundCount = 4;

}  // namespace game
