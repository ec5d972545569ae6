// The authored parts of play itself: the surface the drag ray rests on, the layer mask the drag
// controller casts against, and the two hand-made tutorial boards.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "game/core/vector2_int.h"

namespace game {

class AssetsConfiguration;
class GameplayConfiguration;

// The layer of the drag surface.
inline constexpr const char* kDragSurfaceLayerName = "DragSurface";
inline constexpr int kDragSurfaceLayer = 9;

// A tutorial board as authored: values by column (left to right), each bottom to top, and the one
// piece the player may move before the tutorial unlocks the rest.
struct TutorialBoardLayout {
    std::vector<std::vector<std::int64_t>> values;
    Vector2Int movable;
};
// The layouts of tutorial levels 0 and 1, in level order.
const std::vector<TutorialBoardLayout>& TutorialBoardLayouts();

// Names the drag surface's layer and builds the tutorial board templates, on the gameplay
// configuration's grid, under the names the assets configuration gives them. Needs the board content
// registered.
void RegisterPlayContent(const GameplayConfiguration& gameplay, const AssetsConfiguration& assets);

// Pickable pieces and the drag surface.
int DragInputLayerMask();
// The drag surface alone: what a held piece is dragged over.
int DragSurfaceLayerMask();

// A wide collider with a physics body just behind the pieces' front faces: while a piece is dragged
// the ray always lands on something, and at a depth so close to a piece's face that the dragged piece
// never visibly moves in depth.
engine::SceneObject& CreateDragSurface(engine::Scene& scene, engine::SceneObject* parent = nullptr);

}  // namespace game
