// The axis a drag moves a piece along.
#pragma once

#include <cstdint>

namespace game {

enum class MoveDirection : std::int32_t {
    Horizontal = 0,
    Vertical = 1,
};

// The axis's name as the log lines write it.
inline const char* DirectionName(MoveDirection direction) {
    return direction == MoveDirection::Horizontal ? "Horizontal" : "Vertical";
}

}  // namespace game
