/*
 * Holds one table of layer names, indexed by layer number, where an empty string marks a layer
 * without a name. Register writes it, the lookups read it and Mask turns names into bits through
 * NameToLayer. A separate set remembers the unknown names already logged until Reset empties it.
 */
#include "engine/world/layers.h"

#include <array>
#include <set>

#include "engine/core/log.h"

namespace engine {
namespace {

std::array<std::string, Layers::kCount> MakeDefaults() {
    std::array<std::string, Layers::kCount> names;
    names[0] = "Default";
    names[6] = "Node";
    names[7] = "UserNode";
    names[8] = "NodeSlot";
    return names;
}

std::array<std::string, Layers::kCount>& Names() {
    static std::array<std::string, Layers::kCount> names = MakeDefaults();
    return names;
}

// Unknown names asked for in masks, so each is reported once.
std::set<std::string, std::less<>>& Reported() {
    static std::set<std::string, std::less<>> reported;
    return reported;
}

}  // namespace

int Layers::NameToLayer(std::string_view name) {
    // Unnamed layers hold empty strings, so without this an empty name would match the first of
    // them, layer 1 at the start.
    if (name.empty()) return -1;
    const auto& names = Names();
    for (int i = 0; i < kCount; ++i)
        if (names[i] == name) return i;
    return -1;
}

std::string Layers::LayerToName(int layer) {
    if (layer < 0 || layer >= kCount) return {};
    return Names()[layer];
}

bool Layers::Register(std::string_view name, int layer) {
    if (layer < 0 || layer >= kCount) {
        Log::Warning("Layers: layer " + std::to_string(layer) + " for '" + std::string(name) +
                     "' is out of range 0.." + std::to_string(kCount - 1));
        return false;
    }
    auto& names = Names();
    // One name names one layer.
    for (auto& n : names)
        if (n == name) n.clear();
    // Written after the clearing loop, so registering a layer again under its present name keeps
    // the name.
    names[layer] = std::string(name);
    return true;
}

int Layers::Mask(std::initializer_list<std::string_view> names) {
    unsigned mask = 0;
    for (auto name : names) {
        int layer = NameToLayer(name);
        if (layer < 0) {
            // The insert succeeds only the first time a name is seen, which limits the log to one
            // line per name.
            if (Reported().insert(std::string(name)).second)
                Log::Warning("Layers: no layer is named '" + std::string(name) + "'");
            continue;
        }
        // Shifted as unsigned because layer 31 is the sign bit of an int. With the default names,
        // Default and Node give 1 | 64 = 65.
        mask |= 1u << layer;
    }
    return static_cast<int>(mask);
}

void Layers::Reset() {
    Names() = MakeDefaults();
    Reported().clear();
}

}  // namespace engine
