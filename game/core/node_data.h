// The display record of one piece value, shared by every piece of that value, and the names of the
// first twelve values.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/math/vec.h"
#include "engine/world/font_asset.h"
#include "engine/world/material.h"

namespace game {

// The largest piece value: the largest power of two a signed 64-bit value holds. Pieces at the cap
// merge no more and grow no table.
inline constexpr std::int64_t kMaxNodeValue = std::int64_t{1} << 62;

enum class NodeType : std::int32_t {
    Node_0002 = 0,
    Node_0004 = 1,
    Node_0008 = 2,
    Node_0016 = 3,
    Node_0032 = 4,
    Node_0064 = 5,
    Node_0128 = 6,
    Node_0256 = 7,
    Node_0512 = 8,
    Node_1024 = 9,
    Node_2048 = 10,
    Node_4096 = 11,
};

struct NodeData {
    std::int64_t NodeType = 0;  // the value itself (2, 4, 8, ...)
    std::shared_ptr<engine::Material> NodeMeshMaterial;
    engine::Color NodeColor = engine::Color::White();
    std::shared_ptr<engine::FontAsset> FontAsset;
    float FontSize = 2;
    float FontPosY = -0.08f;
    std::shared_ptr<engine::Material> MergePartcileMat;
    std::shared_ptr<engine::Material> TrailMaterial;
    std::string NodeText;
};

}  // namespace game
