// A trigger that remembers the first unpickable piece entering it and forgets it when it leaves.
// Nothing reads what it remembers; it is kept for templates that place one.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace game {

class Node;

class SwitchPlaceNode : public engine::Behaviour<SwitchPlaceNode> {
public:
    engine::Ref<Node> newNodePlace;

    void RemapRefs(const engine::RefRemap& remap) override { remap(newNodePlace); }
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};

}  // namespace game
