/*
 * Fills a scene with a camera, a 3 x 3 board of numbered tiles, one loose tile and two captions,
 * all through a single builder function that the scene keeps. Tile and Caption turn a position, a
 * text and a style into objects with components. Only the loose tile gets a collider and the drag
 * behaviour, which reads the shared pointer state in Update and moves its own transform.
 */
#include "app/demo_scene.h"

#include <string>

#include "engine/core/scene.h"
#include "engine/platform/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/world/camera.h"
#include "engine/world/collider.h"
#include "engine/world/material.h"
#include "engine/world/mesh_renderer.h"
#include "engine/world/physics.h"
#include "engine/world/text_renderer.h"

namespace app {
namespace {

using engine::Color;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

constexpr float kTileSize = 1.3f;
// Tiles 1.3 wide set 1.5 apart leave a gap of 0.2 between neighbours.
constexpr float kTileStep = 1.5f;

// Picks its tile up where the pointer presses on it and keeps the grabbed point under the pointer.
class DragAlong : public engine::Behaviour<DragAlong> {
public:
    void Update() override {
        const engine::PointerState& pointer = engine::Input::pointer;
        engine::Camera* camera = engine::Camera::Main();
        if (!camera) return;
        // Grab runs before Follow and the flag is cleared last, so a press and release within one
        // frame still grabs, follows once and lets go.
        if (pointer.pressedThisFrame) Grab(*camera, pointer.position);
        if (dragging_ && (pointer.held || pointer.releasedThisFrame)) Follow(*camera, pointer.position);
        if (pointer.releasedThisFrame) dragging_ = false;
    }

private:
    void Grab(const engine::Camera& camera, Vec2 screenPoint) {
        engine::RaycastHit hit;
        if (!engine::Physics::RaycastFromScreen(camera, screenPoint, engine::Physics::kInfinity,
                                                engine::Layers::kEverything, hit))
            return;
        if (&hit.collider->Object() != &Object()) return;
        dragging_ = true;
        Vec3 at = PointerWorld(camera, screenPoint);
        // A tile at (0, -3.6) pressed at (0.3, -3.4) stores (-0.3, -0.2); with the pointer at (1,
        // 0), Follow then puts it at (0.7, -0.2).
        grabOffset_ = GetTransform().Position() - at;
    }

    void Follow(const engine::Camera& camera, Vec2 screenPoint) {
        Vec3 at = PointerWorld(camera, screenPoint) + grabOffset_;
        GetTransform().SetPosition({at.x, at.y, GetTransform().Position().z});
    }

    // The point under the pointer in the plane of the tile.
    Vec3 PointerWorld(const engine::Camera& camera, Vec2 screenPoint) const {
        // Distance from the camera along z, for the loose tile -0.1 - (-10) = 9.9. Follow leaves z
        // alone, so dragging does not change it.
        float depth = GetTransform().Position().z - camera.Position().z;
        return camera.ScreenToWorldPoint(Vec3(screenPoint, depth));
    }

    bool dragging_ = false;
    Vec3 grabOffset_{};
};

// The label is drawn one order above its tile, so tiles that may overlap need orders at least 2
// apart. The label text also names the material, and the position is relative to the parent, if
// there is one.
SceneObject& Tile(engine::Scene& scene, SceneObject* parent, const std::string& label, Vec3 at, Color color,
                  int sortingOrder) {
    SceneObject& tile = scene.CreateObject("Tile " + label, parent);
    tile.GetTransform().localPosition = at;
    auto& mesh = tile.AddComponent<engine::MeshRenderer>();
    mesh.material = engine::MaterialLibrary::Register("demo " + label, color);
    mesh.size = {kTileSize, kTileSize};
    mesh.sortingOrder = sortingOrder;
    SceneObject& text = scene.CreateObject("Label", &tile);
    auto& number = text.AddComponent<engine::TextRenderer>();
    number.text = label;
    // "512" still gets 0.5; the four digits of "1024" need the smaller size to fit.
    number.fontSize = label.size() > 3 ? 0.36f : 0.5f;
    number.bold = true;
    number.color = Color::Hex(0x1b2631);
    number.rectSize = {kTileSize, kTileSize};
    number.sortingOrder = sortingOrder + 1;
    return tile;
}

void Caption(engine::Scene& scene, SceneObject& canvas, const std::string& name, const std::string& words,
             float fromTop, float size, bool bold) {
    SceneObject& object = scene.CreateObject(name, &canvas);
    auto& rect = object.AddComponent<engine::RectTransform>();
    // Anchored along the canvas's top edge and hung from its own top. The title starts at 70 and
    // is 110 * 1.6 = 176 high, so it ends at 246, just above the hint at 260.
    rect.SetAnchors({0, 1}, {1, 1});
    rect.pivot = {0.5f, 1};
    rect.anchoredPosition = {0, -fromTop};
    rect.sizeDelta = {-80, size * 1.6f};
    auto& text = object.AddComponent<engine::Text>();
    text.text = words;
    text.fontSize = size;
    text.bold = bold;
    text.color = Color::Hex(0xecf0f1);
}

void Build(engine::Scene& scene) {
    SceneObject& cameraObject = scene.CreateObject("Main Camera");
    cameraObject.GetTransform().localPosition = {0, 0, -10};
    cameraObject.AddComponent<engine::Camera>().backgroundColor = Color::Hex(0x1e2a38);

    SceneObject& board = scene.CreateObject("Board");
    board.GetTransform().localPosition = {0, 0.6f, 0};
    auto& backing = board.AddComponent<engine::MeshRenderer>();
    backing.material = engine::MaterialLibrary::Register("demo board", Color::Hex(0x2e4053));
    // 3 * 1.5 + 0.3 = 4.8, while the tiles span 4.3, which leaves a border of 0.25 on each side.
    backing.size = {3 * kTileStep + 0.3f, 3 * kTileStep + 0.3f};
    backing.cornerRadius = 0.2f;
    backing.sortingOrder = -1;

    const unsigned colors[] = {0x5dade2, 0x48c9b0, 0x58d68d, 0xf4d03f, 0xeb984e,
                               0xec7063, 0xaf7ac5, 0x5499c7, 0x45b39d};
    int value = 2;
    for (int row = 0; row < 3; ++row) {
        // The value doubles with each column and carries on into the next row: 2 at the top left,
        // 512 at the bottom right.
        for (int column = 0; column < 3; ++column, value *= 2) {
            Vec3 at{(column - 1) * kTileStep, (1 - row) * kTileStep, 0};
            Tile(scene, &board, std::to_string(value), at, Color::Hex(colors[row * 3 + column]), 0);
        }
    }

    // Orders 2 and 3 put this tile and its label over the board's 0 and 1 when it is dragged
    // across.
    SceneObject& loose = Tile(scene, nullptr, "1024", {0, -3.6f, -0.1f}, Color::Hex(0xf5b041), 2);
    // Grab finds the tile by raycast, so without a collider it could not be picked up.
    auto& box = loose.AddComponent<engine::BoxCollider>();
    box.size = {kTileSize, kTileSize, 0.2f};
    loose.AddComponent<DragAlong>();

    SceneObject& canvas = scene.CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    Caption(scene, canvas, "Title", "mergeline", 70, 110, true);
    Caption(scene, canvas, "Hint", "drag the 1024 tile", 260, 48, false);
}

}  // namespace

void BuildDemoScene(engine::Scene& scene) {
    // The builder has to be set first, because Build is what runs it.
    scene.SetBuilder(&Build);
    scene.Build();
}

}  // namespace app
