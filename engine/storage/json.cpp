#include "engine/storage/json.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <limits>

#include "engine/core/number_text.h"

namespace engine {
namespace {

template <typename Json>
std::optional<Json> Parse(std::string_view text, std::string* error) {
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const std::exception& e) {
        if (error != nullptr) *error = e.what();
        return std::nullopt;
    }
}

}  // namespace

std::optional<nlohmann::json> ParseJson(std::string_view text, std::string* error) {
    return Parse<nlohmann::json>(text, error);
}

std::optional<nlohmann::ordered_json> ParseOrderedJson(std::string_view text, std::string* error) {
    return Parse<nlohmann::ordered_json>(text, error);
}

std::string JsonDump(const nlohmann::ordered_json& value) {
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string JsonDump(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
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

std::optional<std::int64_t> JsonInt64(const nlohmann::json& value) {
    if (!value.is_number_integer()) return std::nullopt;
    if (value.is_number_unsigned() &&
        value.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return std::nullopt;
    return value.get<std::int64_t>();
}

std::optional<float> JsonFloat(const nlohmann::json& value) {
    if (!value.is_number()) return std::nullopt;
    const double d = value.get<double>();
    if (!(std::fabs(d) < std::ldexp(1.0, 128) - std::ldexp(1.0, 103))) return std::nullopt;
    return static_cast<float>(d);
}

}  // namespace engine
