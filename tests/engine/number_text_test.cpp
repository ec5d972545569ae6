#include "engine/core/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

// Where the standard library has them, the floating-point <charconv> overloads are the reference.
#if defined(__GLIBCXX__) || (defined(_LIBCPP_VERSION) && _LIBCPP_VERSION >= 14000)
#include <charconv>
#define MERGELINE_HAVE_FLOAT_TO_CHARS 1
#endif

using engine::ParseDecimal;
using engine::ShortestText;

namespace {

float FromBits(std::uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

}  // namespace

TEST(NumberText, ShortestTextOfKnownFloats) {
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {0.1f, "0.1"},
        {-0.04f, "-0.04"},
        {4.9f, "4.9"},
        {0.35f, "0.35"},
        {1.f, "1"},
        {100.f, "100"},
        {16777216.f, "16777216"},
        {1e10f, "1e+10"},
        {1e-7f, "1e-07"},
        {0.001f, "0.001"},
        {0.0001f, "1e-04"},
        {123456.7f, "123456.7"},
        {0.f, "0"},
        {-0.f, "-0"},
        {std::numeric_limits<float>::max(), "3.4028235e+38"},
        {std::numeric_limits<float>::min(), "1.1754944e-38"},
        {std::numeric_limits<float>::denorm_min(), "1e-45"},
        // On a power of two the floats below lie closer than those above: the nearest 8 digits
        // (1.2379400e27) fall below 2^90 and read back as the float under it; 8 digits above do not.
        {std::ldexp(1.f, 90), "1.2379401e+27"},
        {std::ldexp(1.f, -96), "1.2621775e-29"},
        {33584488.f, "33584488"},
        {std::numeric_limits<float>::infinity(), "inf"},
        {-std::numeric_limits<float>::infinity(), "-inf"},
        {std::numeric_limits<float>::quiet_NaN(), "nan"},
    };
    for (const auto& c : cases) EXPECT_EQ(ShortestText(c.value), c.text) << c.text;
}

TEST(NumberText, ShortestTextReadsBackAcrossTheWholeFloatRange) {
    auto check = [](float f) {
        const std::string text = ShortestText(f);
        auto back = ParseDecimal(text);
        ASSERT_TRUE(back) << text;
        ASSERT_EQ(static_cast<float>(*back), f) << text;
#ifdef MERGELINE_HAVE_FLOAT_TO_CHARS
        char reference[64];
        *std::to_chars(reference, reference + sizeof reference - 1, f).ptr = '\0';
        ASSERT_EQ(text, reference);
#endif
    };
    // A stride through every bit pattern covers subnormals, every exponent and both signs.
    for (std::uint64_t bits = 0; bits <= 0xFFFFFFFFu; bits += 65521) {
        const float f = FromBits(static_cast<std::uint32_t>(bits));
        if (std::isfinite(f)) check(f);
    }
    // Powers of two and their neighbours, where the interval that reads back is lopsided.
    for (std::uint32_t exponent = 1; exponent < 255; ++exponent) {
        for (std::uint32_t mantissa : {0u, 1u, 0x7FFFFFu}) {
            check(FromBits(exponent << 23 | mantissa));
            check(FromBits(0x80000000u | exponent << 23 | mantissa));
        }
    }
}

TEST(NumberText, ParseDecimalTakesOneWholeDecimalNumber) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    const Case cases[] = {
        {"12", 12},
        {"-0.25", -0.25},
        {".5", 0.5},
        {"5.", 5},
        {"1e-3", 0.001},
        {"2.5E+2", 250},
        {"0.1", 0.1},
        {"1e-400", 0},
        {"4.9406564584124654e-324", 4.9406564584124654e-324},
        {"1.7976931348623157e308", std::numeric_limits<double>::max()},
        {"1e400", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {".", std::nullopt},
        {"+1", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"1e", std::nullopt},
        {"1e+", std::nullopt},
        {"1.2.3", std::nullopt},
        {"0x10", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"1,5", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseDecimal(c.text), c.value) << "'" << c.text << "'";
}
