// Two ints: a board size (columns, slots per column) or a grid position.
#pragma once

namespace game {

struct Vector2Int {
    int x = 0;
    int y = 0;
    constexpr bool operator==(const Vector2Int&) const = default;
};

}  // namespace game
