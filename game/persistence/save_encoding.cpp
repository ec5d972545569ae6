/*
 * Wraps save text in Base64 and unwraps it; a failed decode gives the same empty string as empty
 * input does.
 */
#include "game/persistence/save_encoding.h"

#include "engine/storage/base64.h"

namespace game {

std::string SaveEncoding::Encode(std::string_view text) {
    if (text.empty()) return {};
    return engine::Base64Encode(text);
}

std::string SaveEncoding::Decode(std::string_view text) {
    if (text.empty()) return {};
    auto decoded = engine::Base64Decode(text);
    return decoded ? *decoded : std::string();
}

}  // namespace game
