#include "engine/storage/base64.h"

#include <array>
#include <cstdint>

namespace engine {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int kInvalid = -1;
constexpr int kPadding = -2;
constexpr int kSpace = -3;

constexpr std::array<int, 256> MakeDecodeTable() {
    std::array<int, 256> table{};
    for (auto& entry : table) entry = kInvalid;
    for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = i;
    table['='] = kPadding;
    for (char c : {' ', '\t', '\n', '\v', '\f', '\r'}) table[static_cast<unsigned char>(c)] = kSpace;
    return table;
}

constexpr std::array<int, 256> kDecode = MakeDecodeTable();

}  // namespace

std::string Base64Encode(std::string_view bytes) {
    // Sized once and written in place: a save's few kilobytes are encoded on every write.
    std::string text((bytes.size() + 2) / 3 * 4, '=');
    char* out = text.data();
    std::size_t i = 0;
    auto byte = [&](std::size_t at) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at]));
    };
    for (; i + 3 <= bytes.size(); i += 3, out += 4) {
        const std::uint32_t group = byte(i) << 16 | byte(i + 1) << 8 | byte(i + 2);
        out[0] = kAlphabet[group >> 18 & 63];
        out[1] = kAlphabet[group >> 12 & 63];
        out[2] = kAlphabet[group >> 6 & 63];
        out[3] = kAlphabet[group & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        const std::uint32_t group = byte(i) << 16 | (rest == 2 ? byte(i + 1) << 8 : 0);
        out[0] = kAlphabet[group >> 18 & 63];
        out[1] = kAlphabet[group >> 12 & 63];
        if (rest == 2) out[2] = kAlphabet[group >> 6 & 63];
    }
    return text;
}

std::optional<std::string> Base64Decode(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3);
    std::uint32_t group = 0;
    int inGroup = 0;      // characters of the current group of four, padding included
    int padding = 0;      // '=' in the current group
    bool closed = false;  // a padded group ends the data
    for (char c : text) {
        int value = kDecode[static_cast<unsigned char>(c)];
        if (value == kSpace) continue;
        if (value == kInvalid || closed) return std::nullopt;
        if (value == kPadding) {
            if (inGroup < 2) return std::nullopt;  // a group carries at least one byte
            ++padding;
            value = 0;
        } else if (padding > 0) {
            return std::nullopt;
        }
        group = group << 6 | static_cast<std::uint32_t>(value);
        if (++inGroup < 4) continue;
        // The bits the padding stands for must be zero, or two texts would decode to the same bytes.
        std::uint32_t unused = padding == 2 ? 0xFFFF : padding == 1 ? 0xFF : 0;
        if ((group & unused) != 0) return std::nullopt;
        bytes += static_cast<char>(group >> 16);
        if (padding < 2) bytes += static_cast<char>(group >> 8 & 0xFF);
        if (padding < 1) bytes += static_cast<char>(group & 0xFF);
        closed = padding > 0;
        group = 0;
        inGroup = 0;
    }
    if (inGroup != 0) return std::nullopt;
    return bytes;
}

}  // namespace engine
