/*
 * Pins Vec3 length, component-wise addition and halfway interpolation on values with exact
 * results.
 */
#include "engine/math/vec.h"

#include <gtest/gtest.h>

using engine::Vec3;

TEST(Vec, ArithmeticAndLength) {
    Vec3 a{1, 2, 2};
    EXPECT_FLOAT_EQ(a.Length(), 3.f);
    EXPECT_EQ(a + Vec3(1, 1, 1), Vec3(2, 3, 3));
    EXPECT_EQ(Vec3::Lerp({0, 0, 0}, {2, 4, 6}, 0.5f), Vec3(1, 2, 3));
}
