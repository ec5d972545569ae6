#include "game/board/node_animator.h"

#include "engine/core/scene.h"
#include "engine/tween/transform_tweens.h"
#include "engine/world/mesh_renderer.h"
#include "engine/world/particle_burst.h"
#include "engine/world/text_renderer.h"
#include "engine/world/world_tweens.h"
#include "game/board/node.h"
#include "game/config/assets_configuration.h"
#include "game/core/game_context.h"
#include "game/core/motion.h"

namespace game {

namespace {
constexpr int kShakeVibrato = 10;
constexpr float kShakeRandomness = 90;
// Behind the piece it merges into, so the receiving piece stays on top.
constexpr engine::Vec3 kFlyInDepth{0, 0, 0.1f};
// The burst sits between the piece's body and its number (the label lies 0.01 nearer the camera), so
// the new number reads through it.
constexpr engine::Vec3 kBurstDepth{0, 0, -0.005f};

// Puts the node back to where the last shake found it before another one starts.
void RewindAndKill(engine::tween::Tween& tween) {
    tween.Rewind();
    tween.Kill(false);
    tween = {};
}
}  // namespace

void NodeAnimator::RemapRefs(const engine::RefRemap& remap) {
    remap(NodeMeshTR);
    remap(NodeTextRT);
    remap(NodeTrail);
}

void NodeAnimator::OnSetupNode() {
    if (isNodeSetup) return;
    isNodeSetup = true;
    nodeShowTween.Kill(false);
    textShowTween.Kill(false);
    if (Motion::Reduced()) {
        FadeIn(ShowAnimTime, nullptr, nodeShowTween, textShowTween);
        return;
    }
    if (auto* mesh = NodeMeshTR.Get()) {
        mesh->GetTransform().localScale = {0, 0, 0};
        nodeShowTween = engine::tween::Scale(mesh->GetTransform(), 1.f, ShowAnimTime).SetEase(ShowEase);
    }
    if (auto* label = NodeTextRT.Get()) {
        label->GetTransform().localScale = {0, 0, 0};
        textShowTween = engine::tween::Scale(label->GetTransform(), 1.f, ShowAnimTime).SetEase(ShowEase);
    }
}

void NodeAnimator::FadeIn(float seconds, const std::shared_ptr<engine::Material>& from,
                          engine::tween::Tween& body, engine::tween::Tween& label) {
    const Node* node = Object().GetComponent<Node>();
    if (engine::MeshRenderer* tile = node ? node->BackMR.Get() : nullptr; tile && tile->material) {
        const std::shared_ptr<engine::Material> shown = tile->material;
        if (from) {
            tile->material = from;
        } else {
            auto clear = std::make_shared<engine::Material>(*shown);
            clear->color.a = 0;
            tile->material = clear;
        }
        body = engine::tween::MeshMaterial(*tile, shown, seconds);
    }
    if (engine::TextRenderer* numeral = node ? node->NodeText.Get() : nullptr) {
        const float alpha = numeral->color.a;
        numeral->color.a = 0;
        label = engine::tween::TextFade(*numeral, alpha, seconds);
    }
}

void NodeAnimator::OnValueShown(const std::shared_ptr<engine::Material>& previous) {
    if (!Motion::Reduced()) return;
    engine::tween::Tween body, label;
    FadeIn(ShowAnimTime, previous, body, label);
}

void NodeAnimator::OnLevelUpAnim(const std::shared_ptr<NodeData>& nodeData) {
    const bool reduced = Motion::Reduced();
    if (engine::SceneObject* proto = GameContext::Of(*this).AssetsConfig().MergeParticle_Template.Get()) {
        // Part of the piece, between its tile and its number; the piece comes to the front, so the
        // burst flies over its neighbours.
        engine::SceneObject& burst =
            GetScene()->Spawn(*proto, &Object(), GetTransform().Position() + kBurstDepth);
        burst.GetTransform().localRotationZ = 0;
        if (Node* node = Object().GetComponent<Node>()) node->BringToFront(true);
        if (auto* particles = burst.GetComponentInChildren<engine::ParticleBurst>()) {
            if (nodeData) particles->material = nodeData->MergePartcileMat;
            if (!reduced) particles->Play();
        }
    }
    if (nodeShowTween.IsActive()) nodeShowTween.Kill(true);
    if (textShowTween.IsActive()) textShowTween.Kill(true);
    // With less motion the shakes still draw their swings (the random source moves on as ever) but
    // have no strength: the piece keeps still while its new value fades in (OnValueShown).
    if (auto* mesh = NodeMeshTR.Get()) {
        RewindAndKill(meshShake);
        meshShake =
            engine::tween::ShakeScale(mesh->GetTransform(), NodeAnimTime, reduced ? 0.f : NodeScaleStrenght,
                                      kShakeVibrato, kShakeRandomness, true);
    }
    if (auto* label = NodeTextRT.Get()) {
        RewindAndKill(textShake);
        textShake =
            engine::tween::ShakeScale(label->GetTransform(), TextAnimTime, reduced ? 0.f : TextScaleStrenght,
                                      kShakeVibrato, kShakeRandomness, true);
    }
}

void NodeAnimator::AnimateAndRemoveNode(Node* destinationNode, Node* removeNode) {
    if (!removeNode) return;
    if (auto* trail = NodeTrail.Get(); trail && !Motion::Reduced()) {
        if (removeNode->nodeData) trail->material = removeNode->nodeData->TrailMaterial;
        trail->Object().SetActive(true);
    }
    const engine::Vec3 to = (destinationNode ? destinationNode->GetTransform().Position()
                                             : removeNode->GetTransform().Position()) +
                            kFlyInDepth;
    engine::Ref<Node> piece = removeNode;
    engine::tween::Move(removeNode->GetTransform(), to, MoveTime).SetEase(MoveEase).OnComplete([piece] {
        if (Node* node = piece.Get()) node->RemoveNode(true);
    });
}

}  // namespace game
