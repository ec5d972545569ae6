// Less motion for a player who asks for it: the Reduce motion switch of the settings, a preference of
// this install; until the player sets it, the platform's own wish (a page follows the browser's
// prefers-reduced-motion). With it on, pieces cross-fade instead of popping, and nothing shakes, bursts
// or flies across the screen. The game itself does not change: every timing stays, and whatever an
// effect draws from the random source is still drawn, so a seeded game plays the same either way.
#pragma once

#include <functional>

namespace game {

class Motion {
public:
    static constexpr const char* kReducePreference = "reduceMotion";

    static bool Reduced();
    // The player's choice, written at once; from then on the platform's wish is no longer asked.
    static void SetReduced(bool on);
    // Whether the player has chosen (the switch was ever set).
    static bool Chosen();

    // Asked whenever Reduced() is and the player has not chosen; none: full motion. Tests and hosts
    // set it; Reset() takes it away.
    static void SetPlatformWish(std::function<bool()> wish);
    static void Reset();
};

}  // namespace game
