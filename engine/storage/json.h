// JSON for configuration, saves and preferences. nlohmann::json for reading; records that are
// written use nlohmann::ordered_json so their keys stay in declaration order in the file.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

// ShortestFloat, for the writers of JSON records.
#include "engine/core/number_text.h"

namespace engine {

// nullopt for text that is not one complete JSON value; never throws. When `error` is given it
// receives the parser's message (with the byte position) for the caller's report.
std::optional<nlohmann::json> ParseJson(std::string_view text, std::string* error = nullptr);
std::optional<nlohmann::ordered_json> ParseOrderedJson(std::string_view text, std::string* error = nullptr);

// Compact text. Strings that are not valid UTF-8 have the bad bytes replaced (U+FFFD) instead of
// throwing, so a stray byte in a name cannot stop a save.
std::string JsonDump(const nlohmann::ordered_json& value);
std::string JsonDump(const nlohmann::json& value);

// Typed reads of one JSON value, shared by the readers of configuration assets and of the save file
// (each keeps its own rule for what a wrong value means).
// The integer a JSON number holds, when it is an integer that fits 64 signed bits.
std::optional<std::int64_t> JsonInt64(const nlohmann::json& value);
// The float a JSON number stands for, when it rounds to a finite float. Below 2^128 - 2^103 a double
// rounds to a finite float (FLT_MAX at most); from there on, to infinity. The shortest text of
// FLT_MAX reads back a little above it, so FLT_MAX itself is no bound.
std::optional<float> JsonFloat(const nlohmann::json& value);

}  // namespace engine
