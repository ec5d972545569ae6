#include "game/content/board_content.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/drawing/image_library.h"
#include "engine/tween/ease.h"
#include "engine/world/collider.h"
#include "engine/world/layers.h"
#include "engine/world/particle_burst.h"
#include "engine/world/sorting_group.h"
#include "engine/world/sprite_renderer.h"
#include "engine/world/text_renderer.h"
#include "engine/world/trail_effect.h"
#include "game/board/board.h"
#include "game/board/board_column.h"
#include "game/board/board_slot.h"
#include "game/board/destroy_go.h"
#include "game/board/node.h"
#include "game/board/node_animator.h"
#include "game/board/node_input.h"
#include "game/config/assets_configuration.h"
#include "game/content/glow_pulse.h"
#include "game/content/line_marker_fit.h"
#include "game/core/game_context.h"
#include "game/input/line_visuals.h"

namespace game {

namespace {

// Drawing order, back to front: background, frame, cells, markers, then the pieces (0 and up, in the
// order of PieceDrawOrder), each drawn whole; inside a piece its glows (kGlowOrder) come first.
constexpr int kBackgroundOrder = -100;
constexpr int kFrameOrder = -30;
constexpr int kCellOrder = -20;
constexpr int kMarkerOrder = -10;
constexpr int kGlowOrder = -1;

constexpr const char* kPieceHaloSprite = "PieceHalo";

constexpr float kTileSize = 0.88f;
constexpr float kTileCorner = 0.16f;
// Label sizes are authored in tenths of a tile (a little less, so two wide letters keep a margin);
// the label sits in a node scaled by that unit.
constexpr float kLabelUnit = 0.085f;

// Readable on both the light and the dark play field.
constexpr engine::Color kCellColor{0.5f, 0.5f, 0.55f, 0.16f};
constexpr engine::Color kFrameColor{0.5f, 0.5f, 0.55f, 0.12f};

// A soft white disc fading to nothing at its rim.
std::vector<std::uint8_t> GlowPixels(int size) {
    std::vector<std::uint8_t> rgba(static_cast<size_t>(size) * size * 4);
    const float c = (size - 1) / 2.f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float d = std::sqrt((x - c) * (x - c) + (y - c) * (y - c)) / c;
            const float a = d >= 1 ? 0 : (1 - d) * (1 - d);
            std::uint8_t* p = &rgba[(static_cast<size_t>(y) * size + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<std::uint8_t>(std::lround(a * 255));
        }
    return rgba;
}

// A white ring with soft edges: where the pressed piece started.
std::vector<std::uint8_t> RingPixels(int size) {
    std::vector<std::uint8_t> rgba(static_cast<size_t>(size) * size * 4);
    const float c = (size - 1) / 2.f;
    constexpr float kRadius = 0.82f, kHalfWidth = 0.09f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float d = std::sqrt((x - c) * (x - c) + (y - c) * (y - c)) / c;
            const float edge = std::fabs(d - kRadius) / kHalfWidth;
            const float a = edge >= 1 ? 0 : 1 - edge * edge;
            std::uint8_t* p = &rgba[(static_cast<size_t>(y) * size + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<std::uint8_t>(std::lround(a * 255));
        }
    return rgba;
}

// A white rounded square fading out over its outer margin: the glow around a piece.
constexpr float kHaloScale = 1.3f;  // the picture's side in tiles
std::vector<std::uint8_t> HaloPixels(int size) {
    std::vector<std::uint8_t> rgba(static_cast<size_t>(size) * size * 4);
    const float c = (size - 1) / 2.f;
    const float inner = 0.5f / (kHaloScale / 2), corner = kTileCorner / (kHaloScale / 2);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Distance from the tile's rounded outline, in halves of the picture (0 on the outline).
            const float qx = std::fabs(x - c) / c - (inner - corner),
                        qy = std::fabs(y - c) / c - (inner - corner);
            const float outside =
                std::sqrt(std::fmax(qx, 0.f) * std::fmax(qx, 0.f) + std::fmax(qy, 0.f) * std::fmax(qy, 0.f)) -
                corner;
            const float t = std::clamp(outside / (1 - inner), 0.f, 1.f);
            std::uint8_t* p = &rgba[(static_cast<size_t>(y) * size + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<std::uint8_t>(std::lround((1 - t) * (1 - t) * 255));
        }
    return rgba;
}

void RegisterPictures() {
    constexpr int kSize = 64;
    engine::ImageLibrary::Register(kNodeGlowTemplate, kSize, kSize, GlowPixels(kSize));
    engine::ImageLibrary::Register(kNodeLocationSprite, kSize, kSize, RingPixels(kSize));
    engine::ImageLibrary::Register(kPieceHaloSprite, kSize, kSize, HaloPixels(kSize));
}

std::string NameOr(const TemplateRef& ref, const char* fallback) {
    return ref.name.empty() ? fallback : ref.name;
}

const ThemeSO* FirstTheme(const AssetsConfiguration& assets) {
    const auto& themes = assets.themes;
    return themes.empty() ? nullptr : themes.front().get();
}

}  // namespace

void BuildBoardInto(engine::SceneObject& root) {
    Board& board = root.AddComponent<Board>();
    board.HelperSlotsTR = &root.CreateChild("HelperSlots");
    auto& frame = root.CreateChild("BoardFrame").AddComponent<engine::SpriteRenderer>();
    frame.color = kFrameColor;
    frame.cornerRadius = 0.22f;
    frame.sortingOrder = kFrameOrder;
    board.BoardFrameSR = &frame;
}

void BuildColumnInto(engine::SceneObject& root) {
    root.AddComponent<BoardColumn>();
}

void BuildSlotInto(engine::SceneObject& root) {
    root.layer = engine::Layers::NameToLayer("NodeSlot");
    root.AddComponent<BoardSlot>();
    auto& hit = root.AddComponent<engine::BoxCollider>();
    hit.size = {1, 1, 0.2f};
    hit.isTrigger = true;
    auto& cell = root.CreateChild("Cell").AddComponent<engine::SpriteRenderer>();
    cell.color = kCellColor;
    cell.size = {0.94f, 0.94f};
    cell.cornerRadius = kTileCorner;
    cell.sortingOrder = kCellOrder;
}

void BuildNodeInto(engine::SceneObject& root) {
    root.layer = engine::Layers::NameToLayer("UserNode");
    Node& node = root.AddComponent<Node>();
    NodeAnimator& animator = root.AddComponent<NodeAnimator>();
    root.AddComponent<NodeInput>();
    auto& hit = root.AddComponent<engine::BoxCollider>();
    hit.size = {kTileSize, kTileSize, 0.2f};
    hit.isTrigger = true;
    root.AddComponent<engine::PhysicsBody>();
    // The piece draws as one unit; its place among the others follows what it does (PieceDrawOrder).
    node.DrawGroup = &root.AddComponent<engine::SortingGroup>();

    engine::SceneObject& visuals = root.CreateChild("Visuals");
    // A faint white halo: lost on the light field, it makes the pieces glow on the dark one. It grows
    // and squashes with the piece.
    engine::SceneObject& haloObject = visuals.CreateChild("Halo");
    haloObject.GetTransform().localPosition = {0, 0, 0.01f};
    auto& halo = haloObject.AddComponent<engine::SpriteRenderer>();
    halo.sprite = kPieceHaloSprite;
    halo.size = {kTileSize * kHaloScale, kTileSize * kHaloScale};
    halo.color = {1, 1, 1, 0.22f};
    halo.sortingOrder = kGlowOrder;
    engine::SceneObject& mesh = visuals.CreateChild("Body");
    auto& body = mesh.AddComponent<engine::MeshRenderer>();
    body.size = {kTileSize, kTileSize};
    body.cornerRadius = kTileCorner;

    // Nearer the camera than the body, so it draws on top at the same drawing order.
    engine::SceneObject& labelRect = visuals.CreateChild("Label");
    labelRect.GetTransform().localPosition = {0, -0.04f, -0.01f};
    engine::SceneObject& labelText = labelRect.CreateChild("Text");
    labelText.GetTransform().localScale = {kLabelUnit, kLabelUnit, 1};
    auto& text = labelText.AddComponent<engine::TextRenderer>();
    text.text = "2";
    text.fontSize = 4.9f;
    text.rectSize = {kTileSize / kLabelUnit, kTileSize / kLabelUnit};
    text.color = engine::Color::White();
    text.bold = true;

    engine::SceneObject& maskObject = visuals.CreateChild("Mask");
    maskObject.GetTransform().localPosition = {0, 0, -0.02f};
    auto& mask = maskObject.AddComponent<engine::SpriteRenderer>();
    mask.color = engine::Color::Clear();
    mask.size = {kTileSize, kTileSize};
    mask.cornerRadius = kTileCorner;

    engine::SceneObject& trailObject = root.CreateChild("Trail");
    trailObject.GetTransform().localPosition = {0, 0, 0.01f};
    auto& trail = trailObject.AddComponent<engine::TrailEffect>();
    trail.time = 0.22f;
    trail.width = 0.34f;
    trailObject.SetActive(false);

    node.VisualsTR = &visuals;
    node.BackMR = &body;
    node.NodeText = &text;
    node.NodeTextRT = &labelRect;
    node.NodeMaskSR = &mask;
    node.MaskColor = {0, 0, 0, 0.45f};
    node.nextNodeMagnitudeParticle = TemplateRef{kNodeGlowTemplate};
    node.nodeAnimator = &animator;

    animator.NodeMeshTR = &mesh;
    animator.NodeTextRT = &labelRect;
    animator.NodeTrail = &trail;
    animator.ShowEase = engine::tween::Ease::OutBack;
    // A shake of a tenth of a tile reads as a bounce; the full strength of 2 would tear the tile apart.
    animator.NodeAnimTime = 0.6f;
    animator.NodeScaleStrenght = 0.3f;
    animator.TextAnimTime = 0.6f;
    animator.TextScaleStrenght = 0.3f;
    // Lands well inside the 0.35 s a check round waits, so the refill never sees the absorbed piece.
    animator.MoveTime = 0.25f;
    animator.MoveEase = engine::tween::Ease::InQuad;
}

namespace {

engine::SceneObject& NewTemplate(const std::string& name) {
    return engine::TemplateLibrary::Instance().Create(name);
}

void BuildMergeParticle(const std::string& name) {
    engine::SceneObject& root = engine::TemplateLibrary::Instance().Create(name);
    auto& burst = root.AddComponent<engine::ParticleBurst>();
    // Big and many enough to read at a glance in the quarter second a check round leaves it.
    burst.count = 26;
    burst.speed = 3.2f;
    burst.lifetime = 0.45f;
    burst.particleSize = 0.24f;
    // Spawned into the piece that levels up: drawn with it, between its tile and its new number.
    burst.sortingOrder = 0;
    auto& destroy = root.AddComponent<DestroyGO>();
    destroy.Particle = true;
    destroy.time = 0.5f;
}

void BuildGlow() {
    engine::SceneObject& root = engine::TemplateLibrary::Instance().Create(kNodeGlowTemplate);
    auto& glow = root.AddComponent<engine::SpriteRenderer>();
    glow.sprite = kNodeGlowTemplate;
    glow.size = {1.7f, 1.7f};
    glow.color = {1, 0.95f, 0.7f, 0.9f};
    glow.sortingOrder = kGlowOrder;
    root.GetTransform().localPosition = {0, 0, 0.02f};
    root.AddComponent<GlowPulse>();
}

// A marker: its look sits on a child the marker switches on and off; it starts hidden.
engine::SceneObject& MarkerRoot(const std::string& name) {
    engine::SceneObject& root = engine::TemplateLibrary::Instance().Create(name);
    LineVisuals& marker = root.AddComponent<LineVisuals>();
    engine::SceneObject& visuals = root.CreateChild("Visuals");
    marker.Visuals = &visuals;
    visuals.SetActive(false);
    return visuals;
}

engine::MeshRenderer& Bar(engine::SceneObject& parent, const char* name, engine::Vec2 size,
                          const std::shared_ptr<engine::Material>& material) {
    auto& bar = parent.CreateChild(name).AddComponent<engine::MeshRenderer>();
    bar.size = size;
    bar.cornerRadius = std::fmin(size.x, size.y) / 2;
    bar.material = material;
    bar.sortingOrder = kMarkerOrder;
    return bar;
}

void BuildMarkers(const AssetsConfiguration& assets) {
    const std::string line = NameOr(assets.LineVisual_Template, "LineVisual");
    const std::string cross = NameOr(assets.LineCrossVisual_Template, "LineCrossVisual");
    const std::string location = NameOr(assets.NodeLocation, "NodeLocation");
    const ThemeSO* theme = FirstTheme(assets);
    // Upright at rest: the drag turns it a quarter for a row. It rides under the dragged piece and
    // reaches a little over a cell each way, showing the axis the piece is held to, as far as the
    // board goes.
    engine::SceneObject& lineVisuals = MarkerRoot(line);
    auto& fit = lineVisuals.Parent()->AddComponent<LineMarkerFit>();
    fit.Bar = &Bar(lineVisuals, "Line", {0.14f, fit.length}, theme ? theme->lineGOMat : nullptr);
    engine::SceneObject& crossVisuals = MarkerRoot(cross);
    Bar(crossVisuals, "Across", {0.56f, 0.08f}, theme ? theme->lineGOCrossMat : nullptr);
    Bar(crossVisuals, "Down", {0.08f, 0.56f}, theme ? theme->lineGOCrossMat : nullptr);
    auto& spot = MarkerRoot(location).CreateChild("Spot").AddComponent<engine::SpriteRenderer>();
    spot.sprite = theme && !theme->nodeLocationSprite.name.empty() ? theme->nodeLocationSprite.name
                                                                   : kNodeLocationSprite;
    spot.size = {1, 1};
    // Between the two fields' brightness, so the ring reads on the cream and on the night blue.
    spot.color = {0.42f, 0.46f, 0.62f, 0.9f};
    spot.sortingOrder = kMarkerOrder;
}

}  // namespace

void RegisterBoardContent(const AssetsConfiguration& assets) {
    RegisterPictures();
    BuildBoardInto(NewTemplate(NameOr(assets.Board_Template, "Board")));
    BuildColumnInto(NewTemplate(NameOr(assets.BoardColumn_Template, "BoardColumn")));
    BuildSlotInto(NewTemplate(NameOr(assets.BoardSlot_Template, "BoardSlot")));
    BuildNodeInto(NewTemplate(NameOr(assets.Node_Template, "Node")));
    BuildMergeParticle(NameOr(assets.MergeParticle_Template, "MergeParticle"));
    BuildGlow();
    BuildMarkers(assets);
}

engine::MeshRenderer& CreatePlayFieldBackground(engine::Scene& scene, engine::SceneObject* parent) {
    engine::SceneObject& object = scene.CreateObject("PlayFieldBackground", parent);
    // Far behind the board and wide enough to fill any phone's view of a 4x4 board.
    object.GetTransform().localPosition = {1.5f, 1.5f, 4};
    auto& renderer = object.AddComponent<engine::MeshRenderer>();
    renderer.size = {80, 80};
    renderer.cornerRadius = 0;
    renderer.sortingOrder = kBackgroundOrder;
    if (const ThemeSO* theme = FirstTheme(GameContext::Of(scene).AssetsConfig()))
        renderer.material = theme->backgroundColor;
    return renderer;
}

}  // namespace game
