/*
 * Checks the label text of a piece's value together with the font size and vertical offset that go
 * with it. One table drives both checks: the value is turned into text first, and the metrics are
 * then looked up from the length of that text, not from the value. So 1024, shown as "1K", gets
 * the same 4.9 and -0.04 as 16.
 */
#include "game/board/node_values.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using game::NodeValueText;
using game::TextMetricsForLength;

namespace {

struct TextCase {
    std::int64_t value;
    const char* text;
    float fontSize;
    float fontPosY;
};

// The shift is done in 64 bits because Pow2(40) and Pow2(62) do not fit a 32-bit int. Keep n from
// 0 to 62 so that the result stays positive.
constexpr std::int64_t Pow2(int n) {
    return std::int64_t{1} << n;
}

TEST(NodeValues, TextAndMetricsOfEveryBand) {
    // The shortening divides by 1000 and cuts off the rest: 65536 reads "65K", not "64K", and 2 to
    // the 25th, 33554432, reads "33M". M is the last suffix, so larger values only grow longer.
    const TextCase cases[] = {
        {2, "2", 4.9f, -0.04f},
        {8, "8", 4.9f, -0.04f},
        {16, "16", 4.9f, -0.04f},
        {64, "64", 4.9f, -0.04f},
        {128, "128", 3.5f, -0.03f},
        {512, "512", 3.5f, -0.03f},
        {1024, "1K", 4.9f, -0.04f},
        {8192, "8K", 4.9f, -0.04f},
        {16384, "16K", 3.5f, -0.03f},
        {65536, "65K", 3.5f, -0.03f},
        {131072, "131K", 2.3f, -0.026f},
        {524288, "524K", 2.3f, -0.026f},
        {Pow2(20), "1M", 4.9f, -0.04f},
        {Pow2(23), "8M", 4.9f, -0.04f},
        {Pow2(24), "16M", 3.5f, -0.03f},
        {Pow2(25), "33M", 3.5f, -0.03f},
        {Pow2(26), "67M", 3.5f, -0.03f},
        {Pow2(27), "134M", 2.3f, -0.026f},
        {Pow2(29), "536M", 2.3f, -0.026f},
        {Pow2(30), "1073M", 2.f, -0.08f},
        {Pow2(40), "1099511M", 2.f, -0.08f},
        {Pow2(62), "4611686018427M", 2.f, -0.08f},
    };
    for (const auto& c : cases) {
        const std::string text = NodeValueText(c.value);
        EXPECT_EQ(text, c.text) << c.value;
        const auto metrics = TextMetricsForLength(text.size());
        EXPECT_FLOAT_EQ(metrics.fontSize, c.fontSize) << c.value;
        EXPECT_FLOAT_EQ(metrics.fontPosY, c.fontPosY) << c.value;
    }
}

}  // namespace
