// The piece's animations: appearing, the level-up burst and shakes, and the fly-in to a merge.
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"
#include "engine/world/material.h"
#include "engine/world/trail_effect.h"
#include "game/core/node_data.h"

namespace game {

class Node;

class NodeAnimator : public engine::Behaviour<NodeAnimator> {
public:
    engine::Ref<engine::SceneObject> NodeMeshTR;
    engine::Ref<engine::SceneObject> NodeTextRT;
    engine::Ref<engine::TrailEffect> NodeTrail;  // shown while the piece flies into a merge
    float ShowAnimTime = 0.3f;
    engine::tween::Ease ShowEase = engine::tween::kDefaultEase;
    engine::tween::Tween nodeShowTween;
    engine::tween::Tween textShowTween;
    bool isNodeSetup = false;
    float NodeAnimTime = 1;
    float NodeScaleStrenght = 2;
    float TextAnimTime = 1;
    float TextScaleStrenght = 2;
    float MoveTime = 0.75f;
    engine::tween::Ease MoveEase = engine::tween::kDefaultEase;

    void RemapRefs(const engine::RefRemap& remap) override;

    // Runs once per piece, once it shows its value: body and label grow from nothing (with less
    // motion they fade in over the same time).
    void OnSetupNode();
    // Still growing in after OnSetupNode.
    bool IsAppearing() const { return nodeShowTween.IsActive(); }
    void OnLevelUpAnim(const std::shared_ptr<NodeData>& nodeData);
    // The piece shows the value a merge gave it: with less motion its tile blends from the colour it
    // had and its numeral fades in, instead of the shake.
    void OnValueShown(const std::shared_ptr<engine::Material>& previous);
    void AnimateAndRemoveNode(Node* destinationNode, Node* removeNode);

private:
    // The tile from `from` (none: clear) and the numeral from clear to what they show now.
    void FadeIn(float seconds, const std::shared_ptr<engine::Material>& from, engine::tween::Tween& body,
                engine::tween::Tween& label);

    engine::tween::Tween meshShake;
    engine::tween::Tween textShake;
};

}  // namespace game
