#include "game/input/input_data.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "game/board/board.h"
#include "game/board/board_slot.h"
#include "game/board/node.h"
#include "game/board/node_input.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/input/line_visuals.h"

namespace game {

namespace {
// Puts a marker on a piece, turned for the axis, without changing its parent.
void PlaceMarker(LineVisuals& marker, const Node& node, MoveDirection direction) {
    engine::Transform& transform = marker.GetTransform();
    transform.SetPosition(node.GetTransform().Position());
    const engine::Transform* parent = transform.Parent();
    transform.localRotationZ = LineAngle(direction) - (parent ? parent->RotationZ() : 0.f);
}
}  // namespace

float LineAngle(MoveDirection direction) {
    return direction == MoveDirection::Horizontal ? 90.f : 0.f;
}

InputData::InputData(MoveDirection direction, int sense, game::NodeInput* input, LineVisuals* line,
                     Node* dragged) {
    engine::Log::Debug(std::string("InputData: ") + DirectionName(direction) +
                       ",  sense:" + std::to_string(sense));
    nodeInput = input;
    moveDirection = direction;
    directionSense = sense;
    GameplayManager& gameplay = *GameplayManager::instance();
    if (BoardSlot* slot = dragged ? dragged->CurrentBoardSlot.Get() : nullptr)
        movingNodes =
            direction == MoveDirection::Vertical ? gameplay.GetMyColumn(slot) : gameplay.GetMyRow(slot);
    for (const auto& ref : movingNodes) {
        Node* node = ref.Get();
        if (!node) continue;
        BoardSlot* cell = node->CurrentBoardSlot.Get();
        if (game::NodeInput* handle = node->nodeInput.Get(); handle && cell)
            handle->OriginalPosition = cell->GetTransform().Position();
    }
    lineGO = line;
    if (line && dragged) {
        // From now on it travels with the piece (UpdatePositions), on the piece's board but not in the
        // piece itself: the piece draws as one unit over every other, the line under them all.
        const Board* board = dragged->Object().GetComponentInParent<Board>();
        line->Object().SetParent(board ? &board->Object() : nullptr, true);
        PlaceMarker(*line, *dragged, direction);
        line->Show();
    }
    nodeToMove = dragged;
}

InputData::InputData(game::NodeInput* input, LineVisuals* cross, Node* pressed) {
    (void)input;
    lineGO2 = cross;
    if (cross && pressed) {
        PlaceMarker(*cross, *pressed, MoveDirection::Horizontal);
        cross->Show();
    }
    nodeToMove = pressed;
}

void InputData::UpdatePositions(engine::Vec3 position) {
    Node* node = nodeToMove.Get();
    if (!node) return;
    node->GetTransform().SetPosition(position);
    if (LineVisuals* line = lineGO.Get()) line->GetTransform().SetPosition(position);
}

void InputData::ResetAllPositions() {
    // Each piece's own anchor: a fast frame back across a cell can swap two pieces back without a
    // rebuild, so where the record last saw them may be each other's cells.
    for (const auto& ref : movingNodes)
        if (Node* node = ref.Get()) node->GetTransform().SetPosition(node->OriginalPosition);
}

void InputData::UpdateScales(float dist) {
    dist = std::clamp(dist, 0.f, 1.f);
    (void)dist;  // only a pushed or pulled piece would scale, and no gesture makes one
}

void InputData::DestroyObjects(bool inputSuccessfull) {
    if (LineVisuals* line = lineGO.Get()) {
        line->Hide();
        // Where the piece was set down.
        if (Node* node = nodeToMove.Get()) line->GetTransform().SetPosition(node->GetTransform().Position());
        line->Object().SetParent(nullptr, true);
        line->GetTransform().localScale = engine::Vec3::One();
    }
    engine::Log::Debug(std::string("DestroyObjects ") + (inputSuccessfull ? "true" : "false"));
}

}  // namespace game
