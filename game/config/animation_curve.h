// A designer-drawn curve: keys with a time, a value and the slopes on either side, evaluated as
// cubic Hermite segments and held flat outside the first and last key.
#pragma once

#include <cstddef>
#include <vector>

namespace game {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
    bool operator==(const Keyframe&) const = default;
};

struct AnimationCurve {
    std::vector<Keyframe> keys;  // in ascending time; an empty curve is "none"

    float Evaluate(float time) const;
    bool Empty() const { return keys.empty(); }
};

}  // namespace game
