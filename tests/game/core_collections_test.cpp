/*
 * Checks the random collection helpers both by their results and by how many numbers they draw.
 * The generator is shared static state: a test seeds it, replays the expected draws and keeps the
 * number that follows, then seeds it again, runs the helper and compares the next number. Any
 * extra or missing draw would shift all later random results of a seeded game, so the count is
 * part of the contract. Other tests run many rounds from one seed to check which values can come
 * out.
 */
#include "game/core/collections_extensions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/random.h"

using engine::Random;
using game::CollectionsExtensions;

namespace {

// Replays the draws a helper is expected to make from the same seed and answers the draw that comes
// next; if the helper made any other draws (more, fewer or other ranges) the two streams part.
std::uint64_t NextAfter(std::uint64_t seed, const std::vector<int>& expectedRanges) {
    Random::Seed(seed);
    // The drawn values are dropped; only the position reached in the stream matters.
    for (int range : expectedRanges) Random::Range(0, range);
    return Random::Next();
}

TEST(CollectionsExtensions, ShuffleDrawsOncePerElementButOneFromTheBack) {
    for (int count : {0, 1, 2, 5, 150}) {
        std::vector<int> list(count);
        for (int i = 0; i < count; ++i) list[i] = i;
        std::vector<int> ranges;
        // Count 5 expects the ranges 5, 4, 3, 2; counts 0 and 1 expect none, so the stream must
        // stay untouched.
        for (int n = count; n > 1; --n) ranges.push_back(n);
        const std::uint64_t expected = NextAfter(77 + count, ranges);

        Random::Seed(77 + count);
        auto& result = CollectionsExtensions::Shuffle(list);
        EXPECT_EQ(Random::Next(), expected) << "count " << count;
        EXPECT_EQ(&result, &list);
        std::vector<int> sorted = list;
        std::sort(sorted.begin(), sorted.end());
        for (int i = 0; i < count; ++i) EXPECT_EQ(sorted[i], i) << "the shuffle lost or doubled an element";
    }
}

TEST(CollectionsExtensions, ShuffleSwapsTheDrawnElementWithTheLastUnplacedOne) {
    // Replay the algorithm by hand from the same draws: the result must match element for element.
    std::vector<int> list{10, 20, 30, 40, 50, 60};
    std::vector<int> expected = list;
    Random::Seed(5);
    for (int n = static_cast<int>(expected.size()); n > 1; --n) {
        // The upper bound is exclusive, so k can equal n - 1, and the element then stays where it
        // is.
        const int k = Random::Range(0, n);
        std::swap(expected[k], expected[n - 1]);
    }
    Random::Seed(5);
    CollectionsExtensions::Shuffle(list);
    EXPECT_EQ(list, expected);
}

TEST(CollectionsExtensions, ShuffleReachesEveryOrderOfThree) {
    std::vector<std::vector<int>> seen;
    // Seeded once, outside the loop; seeding in each round would repeat a single order 400 times.
    Random::Seed(11);
    for (int i = 0; i < 400; ++i) {
        std::vector<int> list{1, 2, 3};
        CollectionsExtensions::Shuffle(list);
        if (std::find(seen.begin(), seen.end(), list) == seen.end()) seen.push_back(list);
    }
    EXPECT_EQ(seen.size(), 6u);
}

TEST(CollectionsExtensions, RandomOtherElement) {
    const std::array<int, 1> one{42};
    // The only index is also the excluded one, so the helper has to answer it anyway.
    int excluded = 0;
    const std::uint64_t expected = NextAfter(9, {});
    Random::Seed(9);
    EXPECT_EQ(CollectionsExtensions::RandomOtherElement(one, excluded), 42);
    EXPECT_EQ(excluded, 0);
    EXPECT_EQ(Random::Next(), expected) << "a one-element table must not draw";

    const std::array<int, 3> three{7, 8, 9};
    Random::Seed(3);
    int previous = 1;
    for (int i = 0; i < 300; ++i) {
        // The index goes in as the one to avoid and comes back as the one chosen, which the next
        // round then excludes.
        int index = previous;
        const int value = CollectionsExtensions::RandomOtherElement(three, index);
        ASSERT_NE(index, previous);
        EXPECT_EQ(value, three[index]);
        previous = index;
    }

    // Exactly the draws up to the first index that differs: replay them from the same seed.
    Random::Seed(21);
    std::vector<int> ranges;
    int draw;
    // Each draw of the excluded index 2 costs one more draw from the same range, so ranges ends up
    // with one entry per draw made.
    do {
        draw = Random::Range(0, 3);
        ranges.push_back(3);
    } while (draw == 2);
    const std::uint64_t afterDraws = NextAfter(21, ranges);
    Random::Seed(21);
    int index = 2;
    CollectionsExtensions::RandomOtherElement(three, index);
    EXPECT_EQ(Random::Next(), afterDraws);
}

TEST(CollectionsExtensions, PicksAndFills) {
    const std::vector<std::int64_t> values{2, 4, 8, 16};
    Random::Seed(1);
    for (int i = 0; i < 200; ++i) {
        EXPECT_NE(std::find(values.begin(), values.end(), CollectionsExtensions::RandomElement(values)),
                  values.end());
        // A limit of 2 leaves the first two values, 2 and 4.
        const auto limited = CollectionsExtensions::RandomElementLimited(values, 2);
        EXPECT_TRUE(limited == 2 || limited == 4) << limited;
    }
    // With nothing to choose from, an empty list or a limit of 0, the answer is 0.
    EXPECT_EQ(CollectionsExtensions::RandomElement(std::vector<int>{}), 0);
    EXPECT_EQ(CollectionsExtensions::RandomElementLimited(values, 0), 0);

    std::array<float, 4> pitches{1, 2, 3, 4};
    CollectionsExtensions::FillWith(pitches, 0.5f);
    EXPECT_EQ(pitches, (std::array<float, 4>{0.5f, 0.5f, 0.5f, 0.5f}));
}

}  // namespace
