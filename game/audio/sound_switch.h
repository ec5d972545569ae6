// A change of the player's sound switch during a game, placed by the effects the game had asked for
// before it. Whether an effect plays decides whether its clip is picked from the random source, so a
// replay makes each change before the same effect the recorded game made it before.
#pragma once

#include <cstdint>

namespace game {

struct SoundSwitch {
    std::uint64_t effectsBefore = 0;  // effects asked for (played or not) before the change
    bool on = true;

    bool operator==(const SoundSwitch&) const = default;
};

}  // namespace game
