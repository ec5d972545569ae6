/*
 * Builds one board template per tutorial layout and supplies what the drag ray hits: the layer
 * masks and a wide, flat collider. For a layout, the builder creates a root, then columns, slots
 * and pieces as nested children, and fills in the references between them by hand. A second pass
 * joins neighbouring slots once the whole grid exists. Registration names the surface's layer
 * before it builds the boards, while the surface itself takes that layer by number.
 */
#include "game/content/play_content.h"

#include <memory>

#include "engine/core/log.h"
#include "engine/world/collider.h"
#include "engine/world/layers.h"
#include "engine/world/sprite_renderer.h"
#include "game/board/board.h"
#include "game/board/board_column.h"
#include "game/board/board_slot.h"
#include "game/board/node.h"
#include "game/board/node_input.h"
#include "game/board/node_values.h"
#include "game/config/assets_configuration.h"
#include "game/config/gameplay_configuration.h"
#include "game/content/board_content.h"

namespace game {

namespace {

// Pieces' hit boxes reach 0.1 towards the camera; the surface's face sits a twentieth of that behind,
// so pieces in front of it are still the ones a press picks.
constexpr float kSurfaceFace = -0.095f;
constexpr float kSurfaceDepth = 0.2f;
// With the surface centred at 1.5, a side of 60 covers -28.5 to 31.5 in x and y, in the parent's
// space.
constexpr float kSurfaceSize = 60;

// Makes a new record on each call, so two pieces of equal value do not share one. The font size
// and height follow from the length of the text, so the text has to be set first.
std::shared_ptr<NodeData> RecordFor(std::int64_t value) {
    auto record = std::make_shared<NodeData>();
    record->NodeType = value;
    record->NodeText = NodeValueText(value);
    const NodeTextMetrics metrics = TextMetricsForLength(record->NodeText.size());
    record->FontSize = metrics.fontSize;
    record->FontPosY = metrics.fontPosY;
    return record;
}

// The first column's length sets the height, and cells are read without a bounds check, so the
// other columns must hold at least as many values. An empty layout gives a board of size 0 by 0
// with no columns.
void BuildTutorialBoard(const std::string& name, const TutorialBoardLayout& layout, engine::Vec2 grid) {
    const int width = static_cast<int>(layout.values.size());
    const int height = width > 0 ? static_cast<int>(layout.values[0].size()) : 0;
    engine::SceneObject& root = engine::TemplateLibrary::Instance().Create(name);
    BuildBoardInto(root);
    Board& board = *root.GetComponent<Board>();
    board.BoardSize = {width, height};
    if (engine::SpriteRenderer* frame = board.BoardFrameSR.Get()) {
        // Slots count from 0 at their centres, hence the half taken off: five columns put the
        // centre at 2, and the frame is 5.25 wide.
        frame->Object().GetTransform().localPosition = {width * 0.5f - 0.5f, height * 0.5f - 0.5f, 0};
        frame->size = {width + 0.25f, height + 0.25f};
    }

    // Plain pointers by column, then row, kept just for the neighbour pass below.
    std::vector<std::vector<BoardSlot*>> slots(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x) {
        engine::SceneObject& columnObject = root.CreateChild("BoardColumn_" + std::to_string(x));
        BuildColumnInto(columnObject);
        columnObject.GetTransform().localPosition = {grid.x * x, 0, 0};
        BoardColumn& column = *columnObject.GetComponent<BoardColumn>();
        column.ColumnCoordX = x;
        board.BoardColumns.emplace_back(&column);
        for (int y = 0; y < height; ++y) {
            engine::SceneObject& slotObject =
                columnObject.CreateChild("BoardSlot_" + std::to_string(x) + "_" + std::to_string(y));
            BuildSlotInto(slotObject);
            slotObject.GetTransform().localPosition = {0, grid.y * y, 0};
            BoardSlot& slot = *slotObject.GetComponent<BoardSlot>();
            slot.BoardCoord = {x, y};
            // The column's x offset and the slot's y offset put together, measured from the
            // board's root.
            slot.WorldPosition = {grid.x * x, grid.y * y, 0};
            column.BoardSlots.emplace_back(&slot);
            slots[static_cast<size_t>(x)].push_back(&slot);

            const std::int64_t value = layout.values[static_cast<size_t>(x)][static_cast<size_t>(y)];
            // Zero or less means an empty cell: the slot stays in the grid but gets no piece and
            // is not marked as taken.
            if (value <= 0) continue;
            engine::SceneObject& pieceObject = slotObject.CreateChild("Node");
            BuildNodeInto(pieceObject);
            Node& node = *pieceObject.GetComponent<Node>();
            NodeInput& input = *pieceObject.GetComponent<NodeInput>();
            input.MyNode = &node;
            node.nodeInput = &input;
            node.nodeData = RecordFor(value);
            node.CurrentBoardSlot = &slot;
            node.OriginalPosition = slot.WorldPosition;
            node.UpdateVisuals();
            // Locked until the tutorial lets go: off the layers the drag ray tests.
            if (x != layout.movable.x || y != layout.movable.y) node.LockInput();
            slot.CurrentNode = &node;
            slot.IsTaken = true;
            // Held cells keep their hit volume off, as an assignment leaves it.
            if (auto* hit = slotObject.GetComponent<engine::BoxCollider>()) hit->SetEnabled(false);
        }
    }
    // Gives null outside the grid, so slots on the edge get null for the sides where the board
    // ends.
    auto at = [&](int x, int y) -> BoardSlot* {
        if (x < 0 || y < 0 || x >= width || y >= height) return nullptr;
        return slots[static_cast<size_t>(x)][static_cast<size_t>(y)];
    };
    // Needs its own pass, because the slots to the right and above do not exist yet while a slot
    // is being built. The order is left, right, up, down: slot (0, 0) gets null, (1, 0), (0, 1),
    // null.
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y)
            at(x, y)->SetNeighbours(at(x - 1, y), at(x + 1, y), at(x, y + 1), at(x, y - 1));
}

}  // namespace

const std::vector<TutorialBoardLayout>& TutorialBoardLayouts() {
    // Level 0: the 8 at the top of column 1 dragged down its column lands between the two 8s of row 0.
    // Level 1: the 4 at the right of row 0 dragged along it to column 0 lands under the two 4s there.
    // Nothing else on either board touches an equal piece.
    static const std::vector<TutorialBoardLayout> layouts = {
        {{{8, 2, 4, 2, 4}, {4, 16, 32, 16, 8}, {8, 2, 4, 2, 4}, {16, 4, 32, 4, 16}, {2, 32, 2, 16, 2}},
         {1, 4}},
        {{{2, 4, 4, 8}, {8, 16, 2, 16}, {2, 4, 8, 2}, {4, 8, 16, 4}}, {3, 0}},
    };
    // The table is built on the first call and lives until the program ends, so callers may keep
    // the reference.
    return layouts;
}

void RegisterPlayContent(const GameplayConfiguration& gameplay, const AssetsConfiguration& assets) {
    engine::Layers::Register(kDragSurfaceLayerName, kDragSurfaceLayer);
    const auto& templates = assets.Tutorial_Templates;
    const auto& layouts = TutorialBoardLayouts();
    for (size_t level = 0; level < layouts.size(); ++level) {
        // When the configured list is too short or the name is empty, the board gets a numbered
        // name, such as TutorialBoard_1 for level 1.
        const std::string name = level < templates.size() && !templates[level].name.empty()
                                     ? templates[level].name
                                     : "TutorialBoard_" + std::to_string(level);
        BuildTutorialBoard(name, layouts[level], gameplay.GridSize);
    }
}

int DragInputLayerMask() {
    return engine::Layers::Mask({"UserNode", kDragSurfaceLayerName});
}

int DragSurfaceLayerMask() {
    return engine::Layers::Mask({kDragSurfaceLayerName});
}

engine::SceneObject& CreateDragSurface(engine::Scene& scene, engine::SceneObject* parent) {
    engine::SceneObject& surface = scene.CreateObject("DragSurface", parent);
    surface.layer = kDragSurfaceLayer;
    auto& box = surface.AddComponent<engine::BoxCollider>();
    box.size = {kSurfaceSize, kSurfaceSize, kSurfaceDepth};
    // Half the depth is added to the face: -0.095 + 0.1 = 0.005, so the box runs from -0.095 back
    // to 0.105.
    box.center = {0, 0, kSurfaceFace + kSurfaceDepth / 2};
    surface.AddComponent<engine::PhysicsBody>();
    // Centred under any board the game builds.
    surface.GetTransform().localPosition = {1.5f, 1.5f, 0};
    return surface;
}

}  // namespace game
