// Named collision layers (0..31) and the masks ray casts filter by. The game's layers are known from
// the start; content may name more.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

class Layers {
public:
    static constexpr int kCount = 32;
    static constexpr int kEverything = ~0;

    // -1 for a name nobody registered.
    static int NameToLayer(std::string_view name);
    // Empty for a layer without a name (or out of range).
    static std::string LayerToName(int layer);
    // Names a layer (replacing an earlier name of it); answers false for a layer out of range.
    static bool Register(std::string_view name, int layer);
    // Bits of the named layers; unknown names add nothing (and are logged once each).
    static int Mask(std::initializer_list<std::string_view> names);
    static bool InMask(int layer, int mask) {
        return layer >= 0 && layer < kCount && ((static_cast<unsigned>(mask) >> layer) & 1u) != 0;
    }
    // Back to the game's own layers only (and unknown names are reported again).
    static void Reset();
};

}  // namespace engine
