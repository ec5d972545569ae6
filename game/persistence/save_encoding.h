// The save file's wrapping: Base64 of the text's UTF-8 bytes.
#pragma once

#include <string>
#include <string_view>

namespace game {

struct SaveEncoding {
    // Empty text gives the empty string.
    static std::string Encode(std::string_view text);
    // The decoded text, or the empty string when the input is empty or not Base64.
    static std::string Decode(std::string_view text);
};

}  // namespace game
