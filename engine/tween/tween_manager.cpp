#include "engine/tween/tween_manager.h"

#include <algorithm>
#include <limits>

namespace engine::tween {

void TweenManager::Add(std::shared_ptr<detail::Node> node) {
    nodes_.push_back(std::move(node));
}

void TweenManager::Advance(Scene& scene) {
    const float gameStep = scene.clock.deltaTime;
    const float realStep = scene.clock.unscaledDeltaTime;
    const std::uint64_t generation = generation_;
    // Callbacks may add, kill or complete tweens: nodes are never removed during the pass, and only
    // the ones present when it began are stepped (new ones start next frame).
    const size_t count = nodes_.size();
    for (size_t i = 0; i < count && generation == generation_; ++i) {
        std::shared_ptr<detail::Node> node = nodes_[i];  // the vector may grow under us
        if (node->parent || node->paused || !node->Active()) continue;
        node->Goto(node->elapsed + (node->unscaled ? realStep : gameStep));
    }
    std::erase_if(nodes_, [](const std::shared_ptr<detail::Node>& n) { return n->parent || !n->Active(); });
}

void TweenManager::OnSceneCleared() {
    ++generation_;
    for (auto& n : nodes_) n->killed = true;
    nodes_.clear();
}

bool TweenManager::IsTweening(const void* target) const {
    if (!target) return false;
    for (auto& n : nodes_)
        if (!n->parent && n->Drives(target)) return true;
    return false;
}

int TweenManager::Kill(const void* target, bool complete) {
    if (!target) return 0;
    // Completing runs callbacks that may start tweens: work on the nodes there were when asked.
    std::vector<std::shared_ptr<detail::Node>> candidates;
    for (auto& n : nodes_)
        if (!n->parent && n->Active()) candidates.push_back(n);
    int killed = 0;
    for (auto& n : candidates) {
        if (!n->Active()) continue;
        if (n->target == target) {
            n->Kill(complete);
            ++killed;
        } else {
            killed += n->KillNested(target, complete);
        }
    }
    return killed;
}

size_t TweenManager::ActiveCount() const {
    return static_cast<size_t>(
        std::count_if(nodes_.begin(), nodes_.end(), [](auto& n) { return !n->parent && n->Active(); }));
}

double TweenManager::SecondsUntilDue(const Clock& clock) const {
    double soonest = std::numeric_limits<double>::infinity();
    for (const auto& n : nodes_) {
        if (n->parent || n->paused || !n->Active()) continue;
        const double quiet = n->QuietFor();
        if (quiet <= detail::kTimeEpsilon) return 0;
        if (n->unscaled)
            soonest = std::min(soonest, quiet);
        else if (clock.timeScale > 0)
            soonest = std::min(soonest, quiet / clock.timeScale);
    }
    return soonest;
}

bool TweenManager::Busy() const {
    return std::any_of(nodes_.begin(), nodes_.end(),
                       [](auto& n) { return !n->parent && !n->paused && n->Active(); });
}

}  // namespace engine::tween
