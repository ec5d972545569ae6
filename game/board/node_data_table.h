// The growth of the node-data table during play, and how theme materials reach renderers.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/world/material.h"

namespace engine {
class Renderer;
}

namespace game {

// Before a piece of `value` levels up: keeps the table sorted and, when the piece holds the highest
// value, adds the next record, widens the board's spawn pool by it and retires the pool's smallest
// value into monitoring.
void GrowNodeDataTableFor(std::int64_t value);

// Gives a renderer of any kind the material (a sprite takes its colour).
void SetRendererMaterial(engine::Renderer* renderer, const std::shared_ptr<engine::Material>& material);

}  // namespace game
