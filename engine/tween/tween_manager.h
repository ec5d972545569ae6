// The scene's tween runner: advances every top-level tween and sequence once a frame (after routines
// and delayed calls), drops those whose owner is being destroyed, and forgets everything when the scene
// is cleared. Get it with scene.System<tween::TweenManager>(); the free functions in tween.h use it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/scene.h"
#include "engine/tween/tween_node.h"

namespace engine::tween {

class TweenManager : public SceneSystem {
public:
    void Advance(Scene& scene) override;
    // A reload or teardown: everything is dropped without completing and without callbacks.
    void OnSceneCleared() override;

    // Takes a new top-level node. Nodes added while the manager runs its pass start next frame.
    void Add(std::shared_ptr<detail::Node> node);

    bool IsTweening(const void* target) const;
    int Kill(const void* target, bool complete = false);
    // Top-level tweens and sequences still active.
    size_t ActiveCount() const;
    // A tween or sequence runs (not paused): the next frame moves it.
    bool Busy() const override;
    // 0 while Busy, but a delayed call only waits: until the soonest of those ends.
    double SecondsUntilDue(const Clock& clock) const override;

private:
    std::vector<std::shared_ptr<detail::Node>> nodes_;
    std::uint64_t generation_ = 0;  // bumped by OnSceneCleared so a pass in progress stops
};

namespace detail {
// Hands a new node to the manager of the owner's scene (or of the running scene), after filling in its
// owner and target (default: the owner itself). False when no scene is running.
bool Register(const Lived& owner, const std::shared_ptr<Node>& node, const void* target);
}  // namespace detail

}  // namespace engine::tween
