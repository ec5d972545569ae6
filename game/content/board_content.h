// The authored pieces of the play field, built in code: the board, column, slot and piece templates,
// the merge burst, the milestone glow, the three drag markers, their pictures, and the background
// behind the board. Templates are registered under the names the assets configuration gives them.
#pragma once

#include "engine/core/scene.h"
#include "engine/world/mesh_renderer.h"

namespace game {

class AssetsConfiguration;

// The glow a piece shows when it reaches a milestone value (no configuration field names it).
inline constexpr const char* kNodeGlowTemplate = "NodeGlow";
// The picture of the node-location marker; the themes name it as their marker sprite.
inline constexpr const char* kNodeLocationSprite = "NodeLocation";

// Registers the pictures and templates (again: a second call replaces them) under the template names
// of `assets`, in its first theme's starting look.
void RegisterBoardContent(const AssetsConfiguration& assets);

// Make `root` a board, a column, a slot or a piece as their templates have them (tutorial boards lay
// their grid out in templates of their own).
void BuildBoardInto(engine::SceneObject& root);
void BuildColumnInto(engine::SceneObject& root);
void BuildSlotInto(engine::SceneObject& root);
void BuildNodeInto(engine::SceneObject& root);

// The play field behind the board: a wide flat tile the themes recolour. Hand it to the gameplay
// manager as its background renderer.
engine::MeshRenderer& CreatePlayFieldBackground(engine::Scene& scene, engine::SceneObject* parent = nullptr);

}  // namespace game
