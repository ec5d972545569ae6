// The axis a drag moves a piece along.
#pragma once

#include <cstdint>

namespace game {

enum class MoveDirection : std::int32_t {
    Horizontal = 0,
    Vertical = 1,
};

}  // namespace game
