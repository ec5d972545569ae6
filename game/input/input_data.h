// The record of one drag gesture's line: the pieces of the dragged row or column as they stood when
// the record was built, the dragged piece, and the marker laid along the line. A cross record only
// places the cross marker on a pressed piece. The record owns neither the pieces nor the markers.
#pragma once

#include <vector>

#include "engine/core/ref.h"
#include "engine/math/vec.h"
#include "game/core/move_direction.h"

namespace game {

class LineVisuals;
class Node;
class NodeInput;

struct InputData {
    // One entry per cell in line order (left to right, bottom to top); none for a cell without a piece.
    std::vector<engine::Ref<Node>> movingNodes;
    MoveDirection moveDirection = MoveDirection::Horizontal;
    int directionSense = 0;
    engine::Ref<game::NodeInput> nodeInput;
    engine::Ref<LineVisuals> lineGO;
    engine::Ref<LineVisuals> lineGO2;
    engine::Ref<Node> nodeToMove;

    // A line record: the dragged piece's row (Horizontal) or column (Vertical), with the line marker
    // put on the piece and moved with it.
    InputData(MoveDirection direction, int sense, game::NodeInput* input, LineVisuals* line, Node* dragged);
    // A cross record: shows the cross marker on the pressed piece.
    InputData(game::NodeInput* input, LineVisuals* cross, Node* pressed);

    // The dragged piece and its line marker to this world position.
    void UpdatePositions(engine::Vec3 position);
    // Every piece of the line back on the centre of the cell it belongs to now.
    void ResetAllPositions();
    void UpdateScales(float dist);
    // Hides the line marker and leaves it where it is in the world; the markers are reused.
    void DestroyObjects(bool inputSuccessfull);
};

// The marker's turn about the view axis for a gesture's axis.
float LineAngle(MoveDirection direction);

}  // namespace game
