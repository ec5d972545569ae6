#include "engine/storage/json.h"

#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>

namespace engine {
namespace {

// What Json::parse(first, last) does, made straight with the reader that builds the tree: Json::parse
// brings in beside it a second reader, one that hands every value to a callback, which nobody here
// gives, and the page's program would carry the code of both. The same input, the same tree, the same
// errors (thrown, with their byte positions).
template <typename Json>
std::optional<Json> Parse(std::string_view text, std::string* error) {
    try {
        Json result;
        nlohmann::detail::json_sax_dom_parser<Json> tree(result);
        nlohmann::detail::parser<Json, nlohmann::detail::iterator_input_adapter<const char*>> parser(
            nlohmann::detail::input_adapter(text.data(), text.data() + text.size()));
        if (!parser.sax_parse(&tree)) return std::nullopt;
        return result;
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
