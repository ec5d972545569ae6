/*
 * Converts text to Base64 and back with the engine's codec.
 */
#include "game/persistence/encryptor.h"

#include "engine/storage/base64.h"

namespace game {

std::string Encryptor::EncryptBase64(std::string_view text) {
    if (text.empty()) return {};
    return engine::Base64Encode(text);
}

std::string Encryptor::DecryptBase64(std::string_view text) {
    if (text.empty()) return {};
    auto decoded = engine::Base64Decode(text);
    // Text that fails to decode comes back empty, just as empty input does.
    return decoded ? *decoded : std::string();
}

}  // namespace game
