/*
 * Keeps one shared material per name in a table that lives as long as the program; Register
 * recolours an existing entry in place, so its holders see the change.
 */
#include "engine/world/material.h"

#include <map>

namespace engine {
namespace {
std::map<std::string, std::shared_ptr<Material>, std::less<>>& Materials() {
    static std::map<std::string, std::shared_ptr<Material>, std::less<>> materials;
    return materials;
}
}  // namespace

std::shared_ptr<Material> MaterialLibrary::Register(std::string_view name, Color color) {
    auto& materials = Materials();
    if (auto it = materials.find(name); it != materials.end()) {
        it->second->color = color;
        return it->second;
    }
    auto material = std::make_shared<Material>(Material{std::string(name), color});
    materials.emplace(std::string(name), material);
    return material;
}

std::shared_ptr<Material> MaterialLibrary::Find(std::string_view name) {
    auto& materials = Materials();
    auto it = materials.find(name);
    return it != materials.end() ? it->second : nullptr;
}

void MaterialLibrary::Clear() {
    // Only the table's own references go: a material still held elsewhere survives, but
    // registering its name again makes a separate one.
    Materials().clear();
}

}  // namespace engine
