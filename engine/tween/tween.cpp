/*
 * Runs a tween node along its timeline and carries out what callers ask of it through handles.
 * Launch sets the duration and registers the node with the scene's TweenManager, which holds it
 * and steps it through Goto; the caller gets a weak handle, so dropping that handle does not stop
 * the tween. Goto waits out the delay, captures the start value once, renders the current cycle
 * and fires the callbacks. Handle calls first check that the node is still active, and those that
 * change timing also require that no sequence drives it.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <cmath>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/tween/tween_manager.h"

namespace engine::tween {
namespace detail {

namespace {
// Negative or NaN times from callers become zero rather than a tween that never starts or ends.
float NonNegative(float seconds) {
    // NaN fails the comparison and so becomes zero, where std::max(seconds, 0.f) would return it.
    return seconds >= 0 ? seconds : 0.f;
}
}  // namespace

// --- the node's timeline ------------------------------------------------------------------------------

void Node::Goto(double t) {
    elapsed = t;
    if (t + kTimeEpsilon < delay) return;
    // The flag is set before Capture, which may run caller code; that code may also end the node,
    // hence the second check.
    if (!captured) {
        captured = true;
        Capture();
        if (!Active()) return;
    }
    const double pos = std::max(0.0, t - delay);
    // A zero-length tween cannot loop meaningfully: it lands on its end value even when told to loop.
    if (duration <= 0 || (loops > 0 && pos + kTimeEpsilon >= static_cast<double>(duration) * loops)) {
        // The index of the last cycle is passed because it decides where a Yoyo lands: two loops
        // end on cycle 1, back at the start value.
        Finish(loops > 0 ? loops - 1 : 0);
        return;
    }
    // For a duration of 0.5 and a position of 1.25, this is cycle 2 with 0.25 s played.
    const auto cycle = static_cast<std::int64_t>(std::floor(pos / duration));
    RenderCycle(cycle, pos - static_cast<double>(cycle) * duration);
    FireUpdate();
}

void Node::Complete() {
    if (!Active()) return;
    // Completing during the delay still has to read the start value, as a Yoyo may end on it.
    if (!captured) {
        captured = true;
        Capture();
        if (!Active()) return;
    }
    Finish(loops > 0 ? loops - 1 : CurrentCycle());
}

void Node::ResetToStart() {
    // Nothing has been written before capture, so there is nothing to put back. The captured flag
    // stays set, and a replay reuses the first start value.
    if (captured && owner.Alive()) RenderCycle(0, 0);
    elapsed = 0;
    completed = false;
}

double Node::Span() const {
    // An endless loop counts as one cycle here.
    return delay + static_cast<double>(duration) * (loops > 0 ? loops : 1);
}

// Answers how long stepping this node would change nothing; 0 means it needs each frame. A 2 s
// wait with 0.5 s elapsed and no delay answers 1.5.
double Node::QuietFor() const {
    if (!waitsOnly || onUpdate) return 0;
    if (elapsed + kTimeEpsilon < delay) return delay - elapsed;
    if (duration <= 0) return 0;
    const double pos = elapsed - delay;
    return std::max(0.0, duration * (std::floor(pos / duration) + 1) - pos);
}

void Node::Kill(bool complete) {
    if (!Active()) return;
    // Complete must come first, since it does nothing on a node already marked killed.
    if (complete) Complete();
    killed = true;
}

std::int64_t Node::CurrentCycle() const {
    if (duration <= 0) return 0;
    const double pos = std::max(0.0, elapsed - delay);
    auto cycle = static_cast<std::int64_t>(std::floor(pos / duration));
    if (loops > 0) cycle = std::min<std::int64_t>(cycle, loops - 1);
    return cycle;
}

void Node::RenderCycle(std::int64_t cycle, double timeInCycle) {
    float progress = duration > 0 ? Clamp01(static_cast<float>(timeInCycle / duration)) : 1.f;
    // Odd Yoyo cycles are mirrored: progress 0.25 renders as 0.75.
    if (loopType == LoopType::Yoyo && cycle % 2 != 0) progress = 1 - progress;
    Render(progress);
}

void Node::Finish(std::int64_t cycle) {
    RenderCycle(cycle, duration);
    // Marked first, so a callback that completes or kills this node again finds nothing left to do.
    completed = true;
    FireUpdate();
    // The update callback may have killed the node, which cancels the completion call.
    if (!killed) FireComplete();
}

void Node::FireUpdate() {
    if (!onUpdate || !owner.Alive()) return;
    // The extra reference keeps the function alive if the callback replaces its own slot while
    // running.
    auto call = onUpdate;
    (*call)();
}

void Node::FireComplete() {
    if (!onComplete || !owner.Alive()) return;
    auto call = onComplete;  // the callback may replace or clear its own slot
    call();
}

// --- registration --------------------------------------------------------------------------------------

namespace {
Scene* SceneOf(const Lived& owner) {
    if (auto* o = dynamic_cast<const SceneObject*>(&owner); o && o->GetScene()) return o->GetScene();
    if (auto* c = dynamic_cast<const Component*>(&owner); c && c->GetScene()) return c->GetScene();
    return Scene::CurrentOrNull();
}
}  // namespace

bool Register(const Lived& owner, const std::shared_ptr<Node>& node, const void* target) {
    Scene* scene = SceneOf(owner);
    if (!scene) {
        Log::Warning("tween: no scene is running; the tween is dropped");
        return false;
    }
    node->owner = LifeWatch(owner);
    // The cast to void gives the address of the complete object, whichever base class the owner
    // was passed as.
    node->target = target ? target : dynamic_cast<const void*>(&owner);
    scene->System<TweenManager>().Add(node);
    return true;
}

Tween Launch(const Lived& owner, std::shared_ptr<Node> node, float duration, const void* target) {
    node->duration = NonNegative(duration);
    if (!Register(owner, node, target)) return {};
    return Tween(node);
}

}  // namespace detail

// --- handles -------------------------------------------------------------------------------------------

namespace {
using detail::Node;

// A node inside a sequence is only as alive as the sequences around it.
bool ChainActive(const Node& node) {
    for (const Node* n = &node; n; n = n->parent)
        if (!n->Active()) return false;
    return true;
}

// The node when it is active and drives itself (not inside a sequence).
std::shared_ptr<Node> TopLevel(const std::weak_ptr<Node>& weak) {
    // Used for calls that would disturb a sequence's timing; Live also admits nested nodes.
    auto node = weak.lock();
    return node && !node->parent && node->Active() ? node : nullptr;
}

std::shared_ptr<Node> Live(const std::weak_ptr<Node>& weak) {
    auto node = weak.lock();
    return node && ChainActive(*node) ? node : nullptr;
}
}  // namespace

void HandleBase::Kill(bool complete) const {
    if (auto node = Live(node_)) node->Kill(complete);
}

void HandleBase::Complete() const {
    if (auto node = TopLevel(node_)) node->Complete();
}

void HandleBase::Rewind() const {
    if (auto node = TopLevel(node_)) {
        node->ResetToStart();
        // Without the pause the next frame would start playing it again.
        node->paused = true;
    }
}

bool HandleBase::IsActive() const {
    return Live(node_) != nullptr;
}

bool HandleBase::IsPlaying() const {
    auto node = Live(node_);
    if (!node) return false;
    // The outermost node's pause flag decides, as the manager steps that node alone.
    const Node* top = node.get();
    while (top->parent) top = top->parent;
    return !top->paused;
}

void HandleBase::DoPause(bool paused) const {
    if (auto node = TopLevel(node_)) node->paused = paused;
}

void HandleBase::DoSetDelay(float seconds) const {
    if (auto node = TopLevel(node_)) node->delay = detail::NonNegative(seconds);
}

void HandleBase::DoOnComplete(std::function<void()> call) const {
    if (auto node = Live(node_)) node->onComplete = std::move(call);
}

void HandleBase::DoOnUpdate(std::function<void()> call) const {
    // An empty function is stored as null, so FireUpdate and QuietFor see no callback.
    if (auto node = Live(node_))
        node->onUpdate = call ? std::make_shared<std::function<void()>>(std::move(call)) : nullptr;
}

void HandleBase::DoSetUpdate(bool unscaled) const {
    if (auto node = TopLevel(node_)) node->unscaled = unscaled;
}

void HandleBase::DoSetTarget(const void* target) const {
    if (auto node = Live(node_)) node->target = target;
}

void HandleBase::DoSetLoops(int loops, LoopType type) const {
    if (auto node = TopLevel(node_)) {
        node->loops = loops < 0 ? -1 : std::max(loops, 1);
        node->loopType = type;
    }
}

Tween Tween::SetEase(Ease ease) const {
    if (auto node = Live(node_)) node->ease = ease;
    return *this;
}

// --- free functions ------------------------------------------------------------------------------------

Tween DelayedCall(const Lived& owner, float seconds, std::function<void()> fn, bool unscaled) {
    auto node = std::make_shared<Node>();
    // The call sits in the completion slot, so OnComplete on the returned handle replaces it. Even
    // with zero seconds it waits for the manager's next step.
    node->onComplete = std::move(fn);
    node->unscaled = unscaled;
    node->waitsOnly = true;
    return detail::Launch(owner, std::move(node), seconds, nullptr);
}

bool IsTweening(const void* target) {
    Scene* scene = Scene::CurrentOrNull();
    return scene && scene->System<TweenManager>().IsTweening(target);
}

int Kill(const void* target, bool complete) {
    Scene* scene = Scene::CurrentOrNull();
    return scene ? scene->System<TweenManager>().Kill(target, complete) : 0;
}

}  // namespace engine::tween
