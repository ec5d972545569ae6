/*
 * Compares the bus's present order of handler classes with an earlier snapshot and writes each
 * difference as places in that snapshot, from which the same order can be set up again. Events are
 * matched by a 32-bit hash of their name, and places are indexes, so a restore picks the right
 * classes only when its own snapshot lists them as the recording's did.
 */
#include "game/replay/handler_order.h"

#include "engine/events/event_bus.h"

namespace game {
namespace {

std::uint32_t NameHash(const std::string& name) {
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : name) hash = (hash ^ c) * 16777619u;
    return hash;
}

}  // namespace

HandlerClasses CurrentHandlerClasses() {
    HandlerClasses all;
    for (const std::string& name : engine::Bus().EventNames()) {
        std::vector<const std::type_info*> classes = engine::Bus().HandlerClasses(name);
        // A single class has no order to change.
        if (classes.size() >= 2) all.emplace(name, std::move(classes));
    }
    return all;
}

std::vector<ReplayHandlerOrder> ChangedHandlerOrders(const HandlerClasses& fresh) {
    std::vector<ReplayHandlerOrder> changed;
    for (const auto& [name, classes] : CurrentHandlerClasses()) {
        const auto was = fresh.find(name);
        if (was == fresh.end()) continue;
        ReplayHandlerOrder order{NameHash(name), {}};
        // With A, B, C in `fresh` and B, C, A now, the places are 1, 2, 0; an unchanged order
        // gives 0, 1, 2.
        for (const std::type_info* type : classes)
            for (std::size_t i = 0; i < was->second.size() && i < kMaxReplayHandlerClasses; ++i)
                if (*was->second[i] == *type) order.places.push_back(static_cast<std::uint8_t>(i));
        bool same = true;
        for (std::size_t i = 0; i < order.places.size(); ++i) same = same && order.places[i] == i;
        if (!same && changed.size() < kMaxReplayHandlerOrders) changed.push_back(std::move(order));
    }
    return changed;
}

void RestoreHandlerOrders(const std::vector<ReplayHandlerOrder>& orders) {
    if (orders.empty()) return;
    const HandlerClasses fresh = CurrentHandlerClasses();
    for (const ReplayHandlerOrder& order : orders)
        for (const auto& [name, classes] : fresh) {
            if (NameHash(name) != order.event) continue;
            std::vector<const std::type_info*> wanted;
            for (std::uint8_t place : order.places)
                if (place < classes.size()) wanted.push_back(classes[place]);
            engine::Bus().OrderHandlers(name, wanted);
        }
}

}  // namespace game
