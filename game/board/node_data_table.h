// The node-data table: one shared display record per piece value, ascending, grown by doubling as
// merges reach new values. Each new value takes the current theme's next material; when the theme
// has none left, the table moves the themes on to the next one.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/core/node_data.h"

namespace game {

// The theme side of the table: which theme hands out the materials, and moving on to the next.
class AssetsConfiguration;
class GameplayConfiguration;
class LevelState;

class ThemeCycle {
public:
    virtual int CurrentThemeIndex() const = 0;
    // The next theme becomes current and is applied.
    virtual void NextTheme() = 0;

protected:
    ~ThemeCycle() = default;
};

class NodeDataTable {
public:
    // Set by the owner of the table and the themes (the game manager); none: the first theme, never
    // switched.
    ThemeCycle* themes = nullptr;
    // The level whose known values and generator state the table keeps up to date; set by the owner
    // of the table once the level in play is there.
    LevelState* level = nullptr;
    // The configuration the table deals and colours by (the scene's); set by the owner with the level.
    const GameplayConfiguration* gameplayConfig = nullptr;
    const AssetsConfiguration* assetsConfig = nullptr;
    std::vector<std::shared_ptr<NodeData>> NodesData;  // ascending by value
    // The next milestone a new value announces (1K, 1M, 1B, 1T).
    std::int64_t nextBigValue = 1000;

    void FillStartNodeData();
    // The record of the next value (the table is not changed: the caller adds it).
    std::shared_ptr<NodeData> AddNodeData();
    std::shared_ptr<NodeData> GetNodeData(std::int64_t value) const;
    std::shared_ptr<NodeData> GetLevelUpNodeData(const NodeData& nodeData) const;

    // Before a piece of `value` levels up: keeps the table sorted and, when the piece holds the highest
    // value, adds the next record, widens the board's spawn pool by it and retires the pool's smallest
    // value into monitoring.
    void GrowFor(std::int64_t value);

private:
    LevelState& Level() const;
    const GameplayConfiguration& GameplayConfig() const;
    const AssetsConfiguration& AssetsConfig() const;
};

}  // namespace game
