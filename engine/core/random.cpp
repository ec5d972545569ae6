#include "engine/core/random.h"

namespace engine {
namespace {
// splitmix64 for seeding, xoshiro256** for draws: small, fast, identical on every platform.
std::uint64_t state[4] = {0x9E3779B97F4A7C15ull, 0xBF58476D1CE4E5B9ull, 0x94D049BB133111EBull,
                          0x2545F4914F6CDD1Dull};

std::uint64_t lastSeed = 0;
std::uint64_t draws = 0;

std::uint64_t Rotl(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
}  // namespace

void Random::Seed(std::uint64_t seed) {
    lastSeed = seed;
    draws = 0;
    for (auto& s : state) s = SplitMix(seed);
}

std::uint64_t Random::Next() {
    ++draws;
    const std::uint64_t result = Rotl(state[1] * 5, 7) * 9;
    const std::uint64_t t = state[1] << 17;
    state[2] ^= state[0];
    state[3] ^= state[1];
    state[1] ^= state[2];
    state[0] ^= state[3];
    state[2] ^= t;
    state[3] = Rotl(state[3], 45);
    return result;
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // Rejection keeps the draw uniform for spans that do not divide 2^64.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t x;
    do x = Next();
    while (x >= limit);
    return static_cast<int>(min + static_cast<std::int64_t>(x % span));
}

std::uint64_t Random::LastSeed() {
    return lastSeed;
}

std::uint64_t Random::Draws() {
    return draws;
}

void Random::Skip(std::uint64_t count) {
    for (std::uint64_t i = 0; i < count; ++i) Next();
}

float Random::Value() {
    return static_cast<float>(Next() >> 40) / static_cast<float>(1ull << 24);
}

}  // namespace engine
