// Base64 with the standard alphabet and '=' padding, for bytes that have to travel inside JSON text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

std::string Base64Encode(std::string_view bytes);

// ASCII white space is skipped anywhere. Anything else that is not canonical Base64 answers nullopt:
// a character outside the alphabet, a length that is not a multiple of four, padding in the wrong
// place, data after padding, or nonzero bits left over in the last character.
std::optional<std::string> Base64Decode(std::string_view text);

}  // namespace engine
