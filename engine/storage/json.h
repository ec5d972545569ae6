// JSON for configuration, saves and preferences. nlohmann::json for reading; records that are
// written use nlohmann::ordered_json so their keys stay in declaration order in the file.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// nullopt for text that is not one complete JSON value; never throws. When `error` is given it
// receives the parser's message (with the byte position) for the caller's report.
std::optional<nlohmann::json> ParseJson(std::string_view text, std::string* error = nullptr);
std::optional<nlohmann::ordered_json> ParseOrderedJson(std::string_view text, std::string* error = nullptr);

// Compact text. Strings that are not valid UTF-8 have the bad bytes replaced (U+FFFD) instead of
// throwing, so a stray byte in a name cannot stop a save.
std::string JsonDump(const nlohmann::ordered_json& value);
std::string JsonDump(const nlohmann::json& value);

// The double whose shortest decimal text is the float's shortest text, so storing a float writes
// 4.9 rather than 4.900000095367432, and reading that back as double then float gives the same float.
double ShortestFloat(float f);

}  // namespace engine
