#include "engine/core/number_text.h"

#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace engine {
namespace {

// strtod and printf follow the process locale, which may use another decimal point.
char LocaleDecimalPoint() {
    const std::lconv* conventions = std::localeconv();
    return conventions && conventions->decimal_point && conventions->decimal_point[0]
               ? conventions->decimal_point[0]
               : '.';
}

// A positive decimal: `digits` (at most 9 of them, as a whole number) times ten to `exponent`.
struct Decimal {
    std::uint64_t digits = 0;
    int exponent = 0;
};

bool ReadsBackAs(Decimal d, float value) {
    // Integer <charconv> is there on every toolchain, and far quicker than printf.
    char text[48];
    char* end = std::to_chars(text, text + 24, d.digits).ptr;
    *end++ = 'e';
    end = std::to_chars(end, text + sizeof text - 1, d.exponent).ptr;
    *end = '\0';
    return std::strtof(text, nullptr) == value;
}

std::uint64_t PowerOfTen(int n) {
    std::uint64_t p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

// The float's value to 17 significant digits (printf rounds the exact binary value correctly):
// enough to round it to 9 digits or fewer, except where the digits past those read as an exact tie
// (5 then zeros), which the exact value may not be.
struct Expansion {
    char digits[24];  // the 17 digits, without the point
    int exponent;     // the power of ten of the first
};

Expansion Expand(float value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.16e", static_cast<double>(value));
    Expansion x{};
    int n = 0;
    const char* p = text;
    for (; *p && *p != 'e' && *p != 'E'; ++p)
        if (*p >= '0' && *p <= '9' && n < 17) x.digits[n++] = *p;
    x.digits[n] = '\0';
    x.exponent = static_cast<int>(std::strtol(*p ? p + 1 : p, nullptr, 10));
    return x;
}

// Of the decimals with `precision` significant digits, the nearest to `value`, as a whole number of
// `precision` digits and its exponent.
Decimal Nearest(float value, const Expansion& x, int precision) {
    Decimal d;
    for (int i = 0; i < precision; ++i)
        d.digits = d.digits * 10 + static_cast<std::uint64_t>(x.digits[i] - '0');
    d.exponent = x.exponent - (precision - 1);
    // What follows decides the rounding: above half a step up, below it down.
    const char* rest = x.digits + precision;
    int versusHalf = *rest > '5' ? 1 : (*rest < '5' ? -1 : 0);
    for (const char* r = rest + 1; versusHalf == 0 && *r; ++r)
        if (*r != '0') versusHalf = 1;
    if (versusHalf == 0) {
        // A tie in these digits may not be one in the exact value: let printf round that itself.
        char text[40];
        std::snprintf(text, sizeof text, "%.*e", precision - 1, static_cast<double>(value));
        d.digits = 0;
        const char* p = text;
        for (; *p && *p != 'e'; ++p)
            if (*p >= '0' && *p <= '9') d.digits = d.digits * 10 + static_cast<std::uint64_t>(*p - '0');
        d.exponent = static_cast<int>(std::strtol(p + 1, nullptr, 10)) - (precision - 1);
        return d;
    }
    if (versusHalf > 0 && ++d.digits == PowerOfTen(precision)) {
        d.digits /= 10;
        ++d.exponent;
    }
    return d;
}

// The decimal of `precision` digits that reads back as `value`, if there is one. The candidates are
// the decimals of that length on either side of the value: the nearer one and, when the value sits
// on a power of two, where the interval that reads back as it is narrower below than above, the one
// past it on the other side.
std::optional<Decimal> ReadingBack(float value, const Expansion& x, int precision) {
    const Decimal nearest = Nearest(value, x, precision);
    if (ReadsBackAs(nearest, value)) return nearest;
    const double unit = std::pow(10.0, nearest.exponent);
    const bool below = static_cast<double>(nearest.digits) * unit < static_cast<double>(value);
    Decimal other = nearest;
    if (below) {
        ++other.digits;
    } else if (other.digits == PowerOfTen(precision - 1)) {
        // 100 less one step is 99.9: one more digit in the finer step below the power of ten.
        other.digits = PowerOfTen(precision) - 1;
        --other.exponent;
    } else {
        --other.digits;
    }
    if (ReadsBackAs(other, value)) return other;
    return std::nullopt;
}

// The positive finite `value` as its shortest round-trip decimal. A float needs 9 digits at most,
// and a length that has one has it at every greater length (its step only gets finer), so the
// shortest is found by halving the range of lengths.
Decimal Shortest(float value) {
    const Expansion x = Expand(value);
    int shortest = 9, from = 1;
    std::optional<Decimal> found;
    while (from < shortest) {
        const int middle = (from + shortest) / 2;
        if (auto d = ReadingBack(value, x, middle)) {
            shortest = middle;
            found = d;
        } else {
            from = middle + 1;
        }
    }
    if (found) return *found;
    return Nearest(value, x, 9);
}

}  // namespace

std::string ShortestText(float value) {
    if (std::isnan(value)) return "nan";
    std::string text = std::signbit(value) ? "-" : "";
    if (std::isinf(value)) return text + "inf";
    if (value == 0) return text + "0";
    Decimal d = Shortest(std::fabs(value));
    while (d.digits % 10 == 0) {
        d.digits /= 10;
        ++d.exponent;
    }
    const std::string digits = std::to_string(d.digits);
    const int count = static_cast<int>(digits.size());
    // The power of ten of the first digit.
    const int magnitude = d.exponent + count - 1;

    std::string scientific = digits.substr(0, 1);
    if (count > 1) scientific += "." + digits.substr(1);
    const int absolute = magnitude < 0 ? -magnitude : magnitude;
    scientific += magnitude < 0 ? "e-" : "e+";
    if (absolute < 10) scientific += '0';
    scientific += std::to_string(absolute);

    std::string plain;
    if (d.exponent > 0) {
        // A whole number with more digits than its shortest ones: written plain, it is written
        // exactly (as the standard library's shortest form does), and only when that is no longer
        // than the exponent form, so below 10^14.
        if (static_cast<size_t>(magnitude + 1) > scientific.size()) return text + scientific;
        plain = std::to_string(static_cast<unsigned long long>(std::fabs(value)));
    } else if (d.exponent == 0) {
        plain = digits;
    } else if (magnitude >= 0) {
        plain = digits.substr(0, static_cast<size_t>(magnitude + 1)) + "." +
                digits.substr(static_cast<size_t>(magnitude + 1));
    } else {
        plain = "0." + std::string(static_cast<size_t>(-magnitude - 1), '0') + digits;
    }
    return text + (plain.size() <= scientific.size() ? plain : scientific);
}

std::optional<double> ParseDecimal(std::string_view text) {
    size_t i = 0;
    if (i < text.size() && text[i] == '-') ++i;
    size_t digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
    const size_t point = i;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
    }
    if (digits == 0) return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
        size_t exponentDigits = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++exponentDigits;
        if (exponentDigits == 0) return std::nullopt;
    }
    if (i != text.size()) return std::nullopt;

    std::string copy(text);
    if (point < copy.size() && copy[point] == '.') copy[point] = LocaleDecimalPoint();
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size()) return std::nullopt;
    // A result too small to hold is its nearest double (at worst zero); one too large has none.
    if (errno == ERANGE && std::isinf(value)) return std::nullopt;
    return value;
}

double ShortestFloat(float f) {
    if (!std::isfinite(f)) return static_cast<double>(f);
    // Every save writes the same few colours and sizes again: the answers for the floats seen last on
    // this thread are kept, one slot for each of a few bits of the float's hash. An empty slot holds
    // the answer for 0, which is 0.
    struct Answer {
        std::uint32_t bits;
        double value;
    };
    constexpr int kSlotBits = 8;
    thread_local Answer answers[1 << kSlotBits] = {};
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    Answer& answer = answers[(bits * 0x9E3779B1u) >> (32 - kSlotBits)];
    if (answer.bits != bits) answer = {bits, ParseDecimal(ShortestText(f)).value_or(static_cast<double>(f))};
    return answer.value;
}

}  // namespace engine
