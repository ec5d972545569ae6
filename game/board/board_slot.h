// One cell of the board: its coordinates and world position, its four neighbours, the piece it holds
// (a weak reference, so a piece removed from play frees the cell on the next frame) and its hit volume.
#pragma once

#include <array>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/vec.h"
#include "engine/world/collider.h"
#include "game/core/vector2_int.h"

namespace game {

class Node;

class BoardSlot : public engine::Behaviour<BoardSlot> {
public:
    engine::Vec3 WorldPosition{};
    Vector2Int BoardCoord{};
    // Left, right, top, bottom; empty at the edges.
    std::array<engine::Ref<BoardSlot>, 4> AllNeightbours{};
    engine::Ref<BoardSlot> LeftBoardSlot;
    engine::Ref<BoardSlot> RightBoardSlot;
    engine::Ref<BoardSlot> TopBoardSlot;
    engine::Ref<BoardSlot> BottomBoardSlot;
    engine::Ref<Node> CurrentNode;
    // Set whenever a piece is put here; only UnassignNode clears it, so it is no emptiness test.
    bool IsTaken = false;
    // Reached by the running merge search; the search clears every mark when it ends.
    bool WasCheckedForSelection = false;
    engine::Ref<engine::Collider> collider;

    void Awake() override;
    void RemapRefs(const engine::RefRemap& remap) override;

    // Coordinates, world position (the cell spacing times the coordinates) and name.
    void SetupSlot(int col, int row);
    void SetNeighbours(BoardSlot* left, BoardSlot* right, BoardSlot* top, BoardSlot* bottom);

    void AssignNode(Node* node);  // taken, hit volume off
    void UnassignNode();          // empty, not taken, hit volume on
    void SetNode(Node* node);     // taken, hit volume as it was
    bool CanBeAssigned(long long nodeType) const;
    // Switches off the cell graphic (helper slots are never seen).
    void HideVisuals();
    // Inside the current board's columns and rows; helper slots and a missing board answer false.
    bool IsOnBoard() const;
    // A neighbour holds a piece sharing this piece's very record.
    bool CheckForNeighbourWithSameNodeType() const;
    // The pieces of those cells fly into this cell's piece, which rises one value step.
    void MergeNodesToMe(std::vector<BoardSlot*> _boardSlots);

    void OnDeselectAllBoardSlots() { WasCheckedForSelection = false; }

private:
    void SetColliderEnabled(bool enabled);
};

}  // namespace game
