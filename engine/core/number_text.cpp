#include "engine/core/number_text.h"

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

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
    char text[40];
    std::snprintf(text, sizeof text, "%llue%d", static_cast<unsigned long long>(d.digits), d.exponent);
    return std::strtof(text, nullptr) == value;
}

std::uint64_t PowerOfTen(int n) {
    std::uint64_t p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

// Of the decimals with `precision` significant digits, the nearest to `value` (printf rounds the
// exact binary value correctly), as a whole number of `precision` digits and its exponent.
Decimal Nearest(float value, int precision) {
    char text[40];
    std::snprintf(text, sizeof text, "%.*e", precision - 1, static_cast<double>(value));
    Decimal d;
    const char* p = text;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') d.digits = d.digits * 10 + static_cast<std::uint64_t>(*p - '0');
    d.exponent = static_cast<int>(std::strtol(p + 1, nullptr, 10)) - (precision - 1);
    return d;
}

// The positive finite `value` as its shortest round-trip decimal. A float needs 9 digits at most.
// At each length the two candidates are the decimals of that length on either side of the value:
// the nearer one (from printf) and, when the value sits on a power of two, where the interval that
// reads back as it is narrower below than above, the one past it on the other side.
Decimal Shortest(float value) {
    for (int precision = 1; precision < 9; ++precision) {
        Decimal nearest = Nearest(value, precision);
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
    }
    return Nearest(value, 9);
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

}  // namespace engine
