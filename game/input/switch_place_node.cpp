/*
 * Filters trigger contacts by the layer of the collider's object and keeps at most one node at a
 * time.
 */
#include "game/input/switch_place_node.h"

#include "engine/core/log.h"
#include "engine/world/collider.h"
#include "engine/world/layers.h"
#include "game/board/node.h"

namespace game {

namespace {
bool OnNodeLayer(const engine::Collider& collider) {
    return collider.Object().layer == engine::Layers::NameToLayer("Node");
}
}  // namespace

void SwitchPlaceNode::OnTriggerEnter(engine::Collider& other) {
    // While a node is held, further entries are ignored, so a second overlapping piece does not
    // replace the first.
    if (!OnNodeLayer(other) || newNodePlace) return;
    engine::Log::Debug("Wchodze w node'a " + other.Object().name);
    newNodePlace = other.Object().GetComponentInParent<Node>();
}

void SwitchPlaceNode::OnTriggerExit(engine::Collider& other) {
    if (!OnNodeLayer(other)) return;
    engine::Log::Debug("WYCHODZE w node'a " + other.Object().name);
    newNodePlace = nullptr;
}

}  // namespace game
