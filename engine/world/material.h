// Materials: a named colour shared by everything drawn with it, so changing it recolours all of them.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/math/vec.h"

namespace engine {

struct Material {
    std::string name;
    Color color;
};

class MaterialLibrary {
public:
    // The shared material of this name; registering a known name again gives it the new colour and
    // answers the same material, so everything already using it follows.
    static std::shared_ptr<Material> Register(std::string_view name, Color color);
    static std::shared_ptr<Material> Find(std::string_view name);
    static void Clear();
};

}  // namespace engine
