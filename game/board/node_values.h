// How a piece value reads on its tile: the short text (2, 512, 16K, 268M) and the label size and
// offset that keep texts of every length inside the tile.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "game/core/node_data.h"

namespace game {

// Up to three digits as they are; thousands as "K" and millions as "M" (values past a thousand
// million stay in millions: 1073M).
std::string NodeValueText(std::int64_t value);

struct NodeTextMetrics {
    float fontSize = 2;
    float fontPosY = -0.08f;
};

// By the text's length in characters; lengths beyond four keep the record defaults.
NodeTextMetrics TextMetricsForLength(std::size_t length);

}  // namespace game
