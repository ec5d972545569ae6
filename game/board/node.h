// A piece: the tile in a slot that shows a value. It points at the shared record of its value, moves
// between slots with a short squash and stretch, levels up with a burst and a shake, and flies into
// the piece it merges with before it removes itself.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/vec.h"
#include "engine/tween/sequence.h"
#include "engine/tween/tween.h"
#include "engine/world/mesh_renderer.h"
#include "engine/world/sorting_group.h"
#include "engine/world/sprite_renderer.h"
#include "engine/world/text_renderer.h"
#include "game/config/asset_ref.h"
#include "game/core/node_data.h"

namespace game {

class BoardSlot;
class NodeAnimator;
class NodeInput;

class Node : public engine::Behaviour<Node> {
public:
    std::shared_ptr<NodeData> nodeData;
    engine::Ref<BoardSlot> CurrentBoardSlot;
    engine::Ref<NodeInput> nodeInput;
    engine::Vec3 OriginalPosition{};  // where the piece rests when nothing moves it
    engine::Ref<NodeAnimator> nodeAnimator;
    engine::Ref<engine::SceneObject> VisualsTR;
    engine::Ref<engine::MeshRenderer> BackMR;
    engine::Ref<engine::TextRenderer> NodeText;
    engine::Ref<engine::SceneObject> NodeTextRT;
    // Holds the piece's tile, numeral and effects together as one unit of the drawing order.
    engine::Ref<engine::SortingGroup> DrawGroup;
    int lastLayerMask = 0;  // the front rank before the last BringToFront
    int frontRank = 0;      // among resting pieces, a higher rank draws over a lower one
    engine::Ref<engine::SpriteRenderer> NodeMaskSR;
    engine::Color MaskColor{0, 0, 0, 0.45f};
    engine::tween::Tween maskColorTween;
    float MaskAnimTime = 0.2f;
    TemplateRef nextNodeMagnitudeParticle;
    engine::tween::Sequence changePositionSequence;
    bool shouldActivateParticle = false;
    std::string nodeString;
    // The name the piece had before it first showed a value; its name is this and its value.
    std::string baseName;
    // Absorbed by a merge: flying onto the piece it merged into, already out of play, though its cell
    // still holds it until it is removed.
    bool flyingIntoMerge = false;
    // In the player's hand: drawn over every other piece.
    bool held = false;

    void Awake() override;
    void RemapRefs(const engine::RefRemap& remap) override;
    // Keeps the piece's place in the drawing order up to date with what it is doing.
    void Update() override;

    void SetupNode(BoardSlot* _boardSlot, std::shared_ptr<game::NodeData> _nodeData);
    void UpdateVisuals();
    // Another value for a piece just made (a refill dealt again): its record, numeral and face.
    void ChangeValue(std::shared_ptr<game::NodeData> _nodeData);
    // Animated move to a new resting place; the piece starts wherever it is now.
    void SetPositions(engine::Vec3 _fromPosition, engine::Vec3 _toPosition);
    void AssignToBoardSlot(BoardSlot* currentSnappedSlot);
    void LevelUp();
    void AnimateAndRemoveNode(Node* destinationNode);
    void RemoveNode(bool UpdateSlot);
    void SetMask(bool show);
    void UpdateScale(float v);
    void OnBoardCheckDone() { UpdateScale(1); }
    void ShowNodeParticle(const std::string& obj);
    void LockInput();
    void UnlockInput();
    void BringToFront(bool toFront);
    void SetHeld(bool inHand);
    // Where the piece draws now among the others (PieceDrawOrder).
    int DrawOrder() const;
    void MoveByOffset(engine::Vec3 offset);
    void SetupNodeSlot(BoardSlot* _boardSlot);

    // The piece's value, 0 without a record.
    std::int64_t Value() const { return nodeData ? nodeData->NodeType : 0; }
};

}  // namespace game
