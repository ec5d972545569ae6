// The one global uniform random source. Seeded from the clock by the host; --seed makes runs repeatable.
#pragma once

#include <cstdint>

namespace engine {

class Random {
public:
    static void Seed(std::uint64_t seed);
    // Uniform integer in [min, max); answers min when max <= min.
    static int Range(int min, int max);
    // Uniform float in [0, 1).
    static float Value();
    // Uniform float in [min, max).
    static float Range(float min, float max) { return min + (max - min) * Value(); }
    // Raw 64-bit draw (for seeding local generators).
    static std::uint64_t Next();

    // The seed of the last Seed call (0 before any) and the raw draws made since: together they name
    // the source's state, so a replay can stand exactly where a recorded game stood.
    static std::uint64_t LastSeed();
    static std::uint64_t Draws();
    // Makes `count` draws and throws them away.
    static void Skip(std::uint64_t count);
};

}  // namespace engine
