// The order in which the bus calls each event's handlers, as it changed since the scene began. A
// component enabled again (a screen shown again after a game) hears its events after the others from
// then on, and where handlers of one event draw from the random source (a merge's sound and its
// sparks) they draw in that order: a later game of a run draws in another order than a fresh scene.
// A recording notes the changed orders; a replay, in its fresh scene, puts them back.
#pragma once

#include <map>
#include <string>
#include <typeinfo>
#include <vector>

#include "game/replay/replay_code.h"

namespace game {

// Each event's handler classes, in the order they are called.
using HandlerClasses = std::map<std::string, std::vector<const std::type_info*>>;

HandlerClasses CurrentHandlerClasses();

// The events whose order differs from `fresh`'s, each as its classes' places in `fresh` (classes
// that were not there are left out).
std::vector<ReplayHandlerOrder> ChangedHandlerOrders(const HandlerClasses& fresh);

// Puts the recorded orders back, on a scene whose handlers are still in their fresh order.
void RestoreHandlerOrders(const std::vector<ReplayHandlerOrder>& orders);

}  // namespace game
