// What the drag input picks on a piece: the piece itself, the cell centre the drag's line record
// keeps for it, and whether it is a tutorial piece the drag must leave alone.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/vec.h"

namespace game {

class Node;

class NodeInput : public engine::Behaviour<NodeInput> {
public:
    engine::Ref<Node> MyNode;
    engine::Vec3 OriginalPosition{};
    bool tutorialNode = false;

    void Awake() override;
    void RemapRefs(const engine::RefRemap& remap) override { remap(MyNode); }
};

}  // namespace game
