// Floating-point numbers to and from text, the same on every toolchain the game builds with (some
// standard libraries lack the floating-point overloads of <charconv>). Both directions use the "C"
// rules whatever the process locale: '.' is the decimal point.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The shortest decimal text that reads back as exactly `value`; among texts that short, the one
// nearest to it. Written plain ("0.1", "16777216") or with an exponent ("1e-45", "3.4028235e+38"),
// whichever is shorter (plain on a tie). Infinities and NaN give "inf", "-inf" and "nan".
std::string ShortestText(float value);

// The double nearest to `text`, which must be one decimal number and nothing else: an optional '-',
// digits with an optional '.', an optional exponent ("12", "-0.25", ".5", "1e-3"). No '+' sign, no
// spaces, no hexadecimal, no "inf" or "nan"; nullopt for those and for magnitudes beyond a double.
std::optional<double> ParseDecimal(std::string_view text);

// The double whose shortest decimal text is the float's shortest text, so storing a float writes
// 4.9 rather than 4.900000095367432, and reading that back as double then float gives the same float.
double ShortestFloat(float f);

}  // namespace engine
