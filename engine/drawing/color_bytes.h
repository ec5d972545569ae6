// A colour as the draw back-ends hand it on: four 8-bit channels, each rounded from [0, 1], or the
// same packed into one word 0xRRGGBBAA. The window's canvas and the page's draw packer both turn
// colours into bytes here, so the two round every colour alike.
#pragma once

#include <algorithm>
#include <cstdint>

#include "engine/math/vec.h"

namespace engine {

struct ColorBytes {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;

    constexpr bool operator==(const ColorBytes&) const = default;
    constexpr bool Opaque() const { return a == 255; }
    // 0xRRGGBBAA, and 0xRRGGBB without the alpha.
    constexpr std::uint32_t Packed() const {
        return (std::uint32_t{r} << 24) | (std::uint32_t{g} << 16) | (std::uint32_t{b} << 8) | a;
    }
    constexpr std::uint32_t Rgb() const { return Packed() >> 8; }
    // Back to a colour (exact: each byte over 255).
    constexpr Color ToColor() const { return {r / 255.f, g / 255.f, b / 255.f, a / 255.f}; }
};

// A channel in [0, 1] as a byte, rounded; below 0 and NaN (which Clamp01 lets through) come out as 0.
constexpr std::uint8_t ChannelByte(float v) {
    return v > 0 ? static_cast<std::uint8_t>(std::min(v, 1.f) * 255.f + 0.5f) : 0;
}

constexpr ColorBytes ToBytes(Color c) {
    return {ChannelByte(c.r), ChannelByte(c.g), ChannelByte(c.b), ChannelByte(c.a)};
}

constexpr std::uint32_t PackRgba(Color c) {
    return ToBytes(c).Packed();
}

}  // namespace engine
