// What is wrong with a settled board, in words (nothing, on a sound board): every slot holds exactly
// one piece, standing on the slot's centre and belonging to it, whose value is a power of two shown
// with the table's record of that value; the table runs upwards without repeats and agrees with the
// known values. Soak runs and whole-game tests check it after every settle.
#pragma once

#include <string>
#include <vector>

namespace engine {
class Scene;
}

namespace game {

std::vector<std::string> FindBoardFaults(engine::Scene& scene);

}  // namespace game
