/*
 * Shortens piece values for the tiles and picks label metrics by the length of the resulting text.
 */
#include "game/board/node_values.h"

namespace game {

std::string NodeValueText(std::int64_t value) {
    const std::string digits = std::to_string(value);
    if (digits.size() <= 3) return digits;
    // Integer division drops the remainder: 16384 reads 16K and 131072 reads 131K.
    if (value < 1000000) return std::to_string(value / 1000) + "K";
    return std::to_string(value / 1000000) + "M";
}

NodeTextMetrics TextMetricsForLength(std::size_t length) {
    switch (length) {
        case 1:
        case 2:
            return {4.9f, -0.04f};
        case 3:
            return {3.5f, -0.03f};
        case 4:
            return {2.3f, -0.026f};
        default:
            return {};
    }
}

}  // namespace game
