/*
 * Links the input component and its piece both ways on waking.
 */
#include "game/board/node_input.h"

#include "game/board/node.h"

namespace game {

void NodeInput::Awake() {
    MyNode = Object().GetComponent<Node>();
    if (Node* node = MyNode.Get()) node->nodeInput = this;
}

}  // namespace game
