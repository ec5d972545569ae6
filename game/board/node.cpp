/*
 * Keeps a board piece's look, position and drawing order in step with the value record it points
 * at. SetupNode, ChangeValue and LevelUp swap that record, then UpdateVisuals copies its text,
 * metrics and material onto the label and tile. Moves run through one stored sequence, and
 * OriginalPosition holds the resting point that offsets are measured from. Appearing, level-up and
 * merge animations go to the animator when there is one, while Update passes the current drawing
 * order to the sorting group.
 */
#include "game/board/node.h"
#include "game/board/level_state.h"

#include "engine/core/scene.h"
#include "engine/events/event_bus.h"
#include "engine/tween/transform_tweens.h"
#include "engine/world/layers.h"
#include "engine/world/mesh_renderer.h"
#include "engine/world/renderer.h"
#include "game/board/board_slot.h"
#include "game/board/node_animator.h"
#include "game/board/node_data_table.h"
#include "game/board/node_input.h"
#include "game/board/piece_draw_order.h"
#include "game/config/gameplay_configuration.h"
#include "game/config/theme_so.h"
#include "game/core/game_context.h"
#include "game/core/message.h"
#include "game/core/motion.h"

namespace game {

namespace {
constexpr float kSquash = 0.85f;
constexpr float kSettleScaleTime = 0.01f;
constexpr float kGlowBehindPiece = 0.01f;  // along the view axis: drawn before the piece itself
}  // namespace

void Node::Awake() {
    Listen(Message::OnBoardCheckDone, &Node::OnBoardCheckDone);
    Listen(Message::OnMilestoneReached, &Node::ShowNodeParticle);
    // Templates name the label's layout node; one that does not uses the label itself.
    if (!NodeTextRT)
        if (auto* label = engine::FindText(Object(), true)) NodeTextRT = &label->Object();
    engine::Transform& transform = GetTransform();
    engine::tween::ScaleX(transform, 1.f, kSettleScaleTime);
    engine::tween::ScaleY(transform, 1.f, kSettleScaleTime);
}

void Node::Update() {
    if (engine::SortingGroup* group = DrawGroup.Get()) group->sortingOrder = DrawOrder();
}

void Node::RemapRefs(const engine::RefRemap& remap) {
    remap(DrawGroup);
    remap(CurrentBoardSlot);
    remap(nodeInput);
    remap(nodeAnimator);
    remap(VisualsTR);
    remap(BackMR);
    remap(NodeText);
    remap(NodeTextRT);
    remap(NodeMaskSR);
}

void Node::SetupNode(BoardSlot* _boardSlot, std::shared_ptr<game::NodeData> _nodeData) {
    nodeData = std::move(_nodeData);
    CurrentBoardSlot = _boardSlot;
    if (auto* label = engine::FindText(Object(), true); label && nodeData) label->font = nodeData->FontAsset;
    // The resting point is read from the transform, so the piece must already stand in its place
    // when SetupNode is called.
    OriginalPosition = GetTransform().Position();
    UnlockInput();
    UpdateVisuals();
    // Comes after UpdateVisuals because the reduced-motion fade takes the tile material and
    // numeral alpha it finds now as its end state.
    if (auto* animator = nodeAnimator.Get()) animator->OnSetupNode();
}

// Swaps the record and look only: slot, resting point, input layer and the appearing animation
// stay as they were.
void Node::ChangeValue(std::shared_ptr<game::NodeData> _nodeData) {
    nodeData = std::move(_nodeData);
    if (auto* label = engine::FindText(Object(), true); label && nodeData) label->font = nodeData->FontAsset;
    UpdateVisuals();
}

void Node::UpdateVisuals() {
    if (!nodeData) return;
    // A theme's colours blending in give way to the piece's new look.
    if (auto* label = NodeText.Get()) {
        engine::tween::Kill(*label);
        label->text = nodeData->NodeText;
        label->fontSize = nodeData->FontSize;
        // A tutorial board's template pieces have no material (and are in no scene): white numerals.
        const engine::Material* material = nodeData->NodeMeshMaterial.get();
        label->color = material ? PieceNumeralColor(material, GameContext::Of(*this).AssetsConfig())
                                : engine::Color::White();
    }
    if (auto* rect = NodeTextRT.Get()) rect->GetTransform().localPosition.y = nodeData->FontPosY;
    if (auto* body = BackMR.Get()) {
        engine::tween::Kill(*body);
        body->material = nodeData->NodeMeshMaterial;
    }

    // Growing the table to 1024 announces "1K", which arms this flag through ShowNodeParticle; the
    // piece whose text is then "1K" spawns the glow. A piece showing other text stays armed until
    // it shows that label or a later milestone replaces it.
    if (shouldActivateParticle && nodeData->NodeText == nodeString) {
        if (engine::SceneObject* proto = nextNodeMagnitudeParticle.Get()) {
            engine::SceneObject& glow = GetScene()->Spawn(*proto, &Object(), GetTransform().Position());
            glow.GetTransform().localRotationZ = 0;
            // The glow is seen around its piece: it is part of the piece, behind its tile, and the piece
            // comes to the front, so the glow lies over the neighbouring pieces.
            BringToFront(true);
            // Set after the spawn, which placed the glow at the piece's own world position; this
            // offset is relative to the piece.
            glow.GetTransform().localPosition.z = kGlowBehindPiece;
            glow.SetActive(true);
            glow.Destroy(GameContext::Of(*this).GameplayConfig().glowtime);
        }
        shouldActivateParticle = false;
        nodeString.clear();
    }
    // Named by the value it shows now (a copy of a piece keeps the name it came from).
    if (baseName.empty()) baseName = Object().name;
    // Built from baseName, not the current name, so values don't pile up: "Tile" becomes "Tile_2",
    // then "Tile_4".
    Object().name = baseName + "_" + nodeData->NodeText;
}

void Node::SetPositions(engine::Vec3 /*_fromPosition*/, engine::Vec3 _toPosition) {
    // A new move lands the running one first: the piece snaps to that move's end.
    if (changePositionSequence.IsActive()) changePositionSequence.Kill(true);
    const float t = GameContext::Of(*this).GameplayConfig().nodeDropTime;
    engine::Transform& transform = GetTransform();
    // With less motion the piece slides without its squash and stretch, in the same time.
    const float squash = Motion::Reduced() ? 1.f : kSquash;
    // Four scale steps of t/4 run one after another while the move, inserted at 0, spans them all.
    // With t = 0.4, Y shrinks until 0.1, X until 0.2, Y recovers by 0.3 and X by 0.4, just as the
    // piece lands.
    changePositionSequence = engine::tween::Sequence(Object())
                                 .Append(engine::tween::ScaleY(transform, squash, t / 4))
                                 .Append(engine::tween::ScaleX(transform, squash, t / 4))
                                 .Append(engine::tween::ScaleY(transform, 1.f, t / 4))
                                 .Append(engine::tween::ScaleX(transform, 1.f, t / 4))
                                 .Insert(0, engine::tween::Move(transform, _toPosition, t))
                                 .OnComplete([this] { changePositionSequence = {}; });
    // Updated at once, not on landing, so code reading the resting point during the slide already
    // gets the destination.
    OriginalPosition = _toPosition;
}

void Node::AssignToBoardSlot(BoardSlot* currentSnappedSlot) {
    // Sent before the null check, so listeners hear of the put-down even when the piece landed on
    // no slot.
    engine::Bus().Broadcast<Node*>(Message::OnUserNodePutDown, nullptr);
    CurrentBoardSlot = currentSnappedSlot;
    if (!currentSnappedSlot) return;
    currentSnappedSlot->AssignNode(this);
    OriginalPosition = currentSnappedSlot->GetTransform().Position();
    Object().SetParent(&currentSnappedSlot->Object(), true);
}

void Node::LevelUp() {
    if (!nodeData) return;
    // Must precede the lookup: the highest value has no successor until the table grows, and the
    // lookup would fall back to the table's first record. With 64 on top, growing first appends
    // the next record for it to find.
    GameContext::Of(*this).NodeTable().GrowFor(nodeData->NodeType);
    nodeData = GameContext::Of(*this).NodeTable().GetLevelUpNodeData(*nodeData);
    if (!nodeData) return;
    const engine::MeshRenderer* body = BackMR.Get();
    // Held before UpdateVisuals replaces the tile's material, so OnValueShown can blend from the
    // old colour.
    const std::shared_ptr<engine::Material> previous = body ? body->material : nullptr;
    if (auto* animator = nodeAnimator.Get()) animator->OnLevelUpAnim(nodeData);
    engine::Bus().Broadcast<std::int64_t>(Message::OnNodeMerge, nodeData->NodeType);
    UpdateVisuals();
    if (auto* animator = nodeAnimator.Get()) animator->OnValueShown(previous);
}

void Node::AnimateAndRemoveNode(Node* destinationNode) {
    // Set before the flight starts so DrawOrder ranks the piece as merging from the next update
    // on.
    flyingIntoMerge = true;
    if (auto* animator = nodeAnimator.Get())
        animator->AnimateAndRemoveNode(destinationNode, this);
    else
        RemoveNode(true);
}

void Node::RemoveNode(bool UpdateSlot) {
    if (UpdateSlot && CurrentBoardSlot) CurrentBoardSlot = nullptr;
    Object().Destroy();
}

void Node::SetMask(bool show) {
    // Stops the running fade where it is; the new one starts from the mask's current colour, so
    // quick toggles don't jump.
    maskColorTween.Kill(false);
    engine::SpriteRenderer* mask = NodeMaskSR.Get();
    if (!mask) return;
    const engine::Color to = show ? MaskColor : engine::Color::Clear();
    maskColorTween = engine::tween::To(
        Object(), [mask] { return mask->color; }, [mask](const engine::Color& c) { mask->color = c; }, to,
        MaskAnimTime, mask);
}

// Scales the visuals object rather than the piece's own transform, which the squash in
// SetPositions animates.
void Node::UpdateScale(float v) {
    if (auto* visuals = VisualsTR.Get()) visuals->GetTransform().localScale = {v, v, v};
}

// Only arms the request; the glow appears in a later UpdateVisuals.
void Node::ShowNodeParticle(const std::string& obj) {
    nodeString = obj;
    shouldActivateParticle = true;
}

// Locking is just a change of layer; no separate flag records it.
void Node::LockInput() {
    Object().layer = engine::Layers::NameToLayer("Node");
}

void Node::UnlockInput() {
    Object().layer = engine::Layers::NameToLayer("UserNode");
}

void Node::BringToFront(bool toFront) {
    lastLayerMask = frontRank;
    if (toFront) frontRank = GameContext::Of(*this).Level().GetNextSortingLayer();
    // Applies the new rank to the sorting group now instead of waiting for the next frame.
    Update();
}

void Node::SetHeld(bool inHand) {
    held = inHand;
    Update();
}

int Node::DrawOrder() const {
    const game::NodeAnimator* animator = nodeAnimator.Get();
    // Sliding to a slot and growing in both count as arriving.
    const bool arriving = changePositionSequence.IsActive() || (animator && animator->IsAppearing());
    const BoardSlot* slot = CurrentBoardSlot.Get();
    // A piece without a slot is ranked as if in row 0.
    return PieceDrawOrder::Of(held, flyingIntoMerge, arriving, slot ? slot->BoardCoord.y : 0, frontRank);
}

void Node::MoveByOffset(engine::Vec3 offset) {
    // Measured from the resting point, so repeated calls don't add up: resting at x = 2, an offset
    // of 0.5 given twice still yields 2.5.
    GetTransform().SetPosition(OriginalPosition + offset);
}

// Changes the slot reference alone; unlike AssignToBoardSlot it sends no message and leaves the
// slot, parent and resting point untouched.
void Node::SetupNodeSlot(BoardSlot* _boardSlot) {
    CurrentBoardSlot = _boardSlot;
}

}  // namespace game
