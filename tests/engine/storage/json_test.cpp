/*
 * These tests hold the engine's JSON layer to two promises: numbers keep their exact value through
 * text, and broken input comes back as an empty result with a message instead of an exception.
 * Most cases send a value through JsonDump and back through ParseJson or ParseOrderedJson, then
 * compare it with the original. ShortestFloat is checked on its own too, since it picks the double
 * that stands in for a float in the text. Where an outside reference exists, the library's own
 * parse or the standard to_chars, the results must match it.
 */
#include "engine/storage/json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "engine/core/number_text.h"

// Where the standard library has them, the floating-point <charconv> overloads are the reference.
#if defined(__GLIBCXX__) || (defined(_LIBCPP_VERSION) && _LIBCPP_VERSION >= 14000)
#include <charconv>
// The library macros tested above come from standard headers, so this check has to stay below the
// first standard includes.
#define MERGELINE_HAVE_FLOAT_TO_CHARS 1
#endif

using engine::JsonDump;
using engine::ParseJson;
using engine::ShortestFloat;

TEST(Json, ShortestFloatWritesTheFloatsOwnTextAndReadsBackExactly) {
    struct Case {
        float value;
        const char* text;
    };
    // 16777217 is 2^24 + 1, which a float cannot hold, so the literal is already 16777216 before
    // ShortestFloat sees it.
    const Case cases[] = {
        {0.1f, "0.1"},    {4.9f, "4.9"},        {-0.04f, "-0.04"},
        {1e-7f, "1e-07"}, {3.4e38f, "3.4e+38"}, {16777217.f, "16777216.0"},
        {0.f, "0.0"},     {-1.5f, "-1.5"},      {0.35f, "0.35"},
    };
    for (const auto& c : cases) {
        nlohmann::ordered_json record = {{"v", ShortestFloat(c.value)}};
        std::string text = JsonDump(record);
        EXPECT_EQ(text, std::string("{\"v\":") + c.text + "}") << c.value;
        auto back = ParseJson(text);
        ASSERT_TRUE(back);
        // The parser yields a double; narrowing it must give back the same float, with no
        // tolerance.
        EXPECT_EQ(static_cast<float>((*back)["v"].get<double>()), c.value) << text;
    }
}

TEST(Json, ShortestFloatRoundTripsAcrossTheWholeFloatRange) {
    // A stride through every bit pattern covers subnormals, every exponent and both signs.
    for (std::uint64_t bits = 0; bits <= 0xFFFFFFFFu; bits += 65521) {
        // The counter is 64 bits wide because the step past the last pattern, 4294967071 + 65521,
        // would wrap in 32 bits and the loop would not end.
        auto pattern = static_cast<std::uint32_t>(bits);
        float f;
        std::memcpy(&f, &pattern, sizeof f);
        // Infinities and NaN are left out: NaN does not equal itself, and JSON has no number for
        // either.
        if (!std::isfinite(f)) continue;
        double d = ShortestFloat(f);
        ASSERT_EQ(static_cast<float>(d), f) << "bits " << pattern;
        ASSERT_EQ(ShortestFloat(f), d) << "asked again, bits " << pattern;
        // The double's own shortest text is the float's (the file holds the double).
#ifdef MERGELINE_HAVE_FLOAT_TO_CHARS
        char floatText[32], doubleText[32];
        *std::to_chars(floatText, floatText + 31, f).ptr = '\0';
        *std::to_chars(doubleText, doubleText + 31, d).ptr = '\0';
        // to_chars writes no terminator, so each buffer keeps its 32nd byte free for the NUL this
        // comparison needs.
        ASSERT_STREQ(floatText, doubleText) << "bits " << pattern;
#else
        ASSERT_EQ(d, engine::ParseDecimal(engine::ShortestText(f))) << "bits " << pattern;
#endif
    }
}

TEST(Json, DoublesSurviveDumpAndParseExactly) {
    // The extremes are here on purpose: the smallest normal magnitude, the largest double and the
    // smallest subnormal lose their value first if digits are dropped.
    const double values[] = {45678.123456789012,
                             0.1,
                             1.0 / 3.0,
                             -2.2250738585072014e-308,
                             std::numeric_limits<double>::max(),
                             5e-324};
    for (double value : values) {
        auto back = ParseJson(JsonDump(nlohmann::ordered_json(value)));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->get<double>(), value);
    }
}

TEST(Json, ParseRefusesBrokenTextWithoutThrowing) {
    const char* cases[] = {"", "{", "{\"a\":}", "[1,2", "nul", "{\"a\":1} x", "'a'", "{a:1}", "\"\xFF\""};
    for (const char* text : cases) {
        // Declared inside the loop so that a message left by the previous case cannot satisfy the
        // non-empty check.
        std::string error;
        std::optional<nlohmann::json> parsed;
        EXPECT_NO_THROW(parsed = ParseJson(text, &error)) << text;
        EXPECT_FALSE(parsed) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
    // Deep nesting is a stack hazard for recursive parsers; it must come back as a value, not a crash.
    std::string deep(100000, '[');
    deep += std::string(100000, ']');
    EXPECT_TRUE(ParseJson(deep));
    // Dropping one opening bracket leaves 99999 openers for 100000 closers, so the error shows up
    // only at the very last character.
    EXPECT_FALSE(ParseJson(deep.substr(1)));
}

TEST(Json, ParseAnswersWhatTheLibrarysOwnParseAnswers) {
    // The same tree for what it reads and the same message (with the byte position) for what it refuses.
    const char* cases[] = {"",
                           "  ",
                           "{}",
                           "{\"b\":1,\"a\":[true,null,-0.5e3]}",
                           "\"\\u00e9\"",
                           "{\"a\":}",
                           "[1,2",
                           "{\"a\":1} x",
                           "1 2",
                           "nul",
                           "\"\xFF\"",
                           "{\"a\":1,\"a\":2}",
                           "18446744073709551616",
                           "-9223372036854775809",
                           "1e400",
                           "[1,]"};
    for (const char* text : cases) {
        std::string expectedError;
        std::optional<nlohmann::json> expected;
        std::optional<nlohmann::ordered_json> expectedOrdered;
        try {
            // If this throws, the ordered parse is skipped and both expected values stay empty;
            // one message then serves for both parsers.
            expected = nlohmann::json::parse(text);
            expectedOrdered = nlohmann::ordered_json::parse(text);
        } catch (const std::exception& e) {
            expectedError = e.what();
        }
        std::string error, orderedError;
        const std::optional<nlohmann::json> parsed = ParseJson(text, &error);
        const std::optional<nlohmann::ordered_json> ordered = engine::ParseOrderedJson(text, &orderedError);
        EXPECT_EQ(parsed, expected) << text;
        EXPECT_EQ(ordered, expectedOrdered) << text;
        EXPECT_EQ(error, expectedError) << text;
        EXPECT_EQ(orderedError, expectedError) << text;
        if (parsed && expected) {
            // The library's equality treats 1 and 1.0 as equal, so the dumps are compared as well
            // to catch a number that changed its type.
            EXPECT_EQ(JsonDump(*parsed), JsonDump(*expected)) << text;
        }
        if (ordered && expectedOrdered) {
            EXPECT_EQ(JsonDump(*ordered), JsonDump(*expectedOrdered)) << text;
        }
    }
}

TEST(Json, OrderedRecordsKeepDeclarationOrderThroughParseAndDump) {
    nlohmann::ordered_json record;
    // The keys are deliberately out of alphabetical order; a sorted object would put alpha first.
    record["zeta"] = 1;
    record["alpha"] = "x";
    record["mid"] = nlohmann::ordered_json::array({1, 2});
    EXPECT_EQ(JsonDump(record), R"({"zeta":1,"alpha":"x","mid":[1,2]})");
    auto back = engine::ParseOrderedJson(JsonDump(record));
    ASSERT_TRUE(back);
    EXPECT_EQ(JsonDump(*back), JsonDump(record));
}

TEST(Json, DumpReplacesInvalidUtf8InsteadOfThrowing) {
    nlohmann::ordered_json record = {{"name", std::string("ab\xFF")}};
    std::string text;
    EXPECT_NO_THROW(text = JsonDump(record));
    // The byte 0xFF cannot occur in UTF-8; the three bytes expected in its place encode U+FFFD,
    // the replacement character.
    EXPECT_EQ(text, "{\"name\":\"ab\xEF\xBF\xBD\"}");
}
