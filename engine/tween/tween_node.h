// The timeline pieces behind every tween handle: a node knows its owner, target, delay, duration and
// loops, and moves its playhead forward; value nodes, shakes and sequences fill in what is drawn.
// Handles (tween.h, sequence.h) are the public face; nothing outside engine/tween needs this header.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/lifetime.h"
#include "engine/tween/ease.h"

namespace engine::tween {

enum class LoopType {
    Restart,  // every cycle runs from the start value to the end value
    Yoyo,     // odd cycles run back from the end value to the start value
};

namespace detail {

// Frame times add up in float steps; a playhead this close to a boundary counts as on it.
constexpr double kTimeEpsilon = 1e-5;

class Node {
public:
    Node() = default;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    virtual ~Node() = default;

    LifeWatch owner;
    const void* target = nullptr;
    float delay = 0;
    float duration = 0;
    int loops = 1;  // -1: forever
    LoopType loopType = LoopType::Restart;
    Ease ease = kDefaultEase;
    bool unscaled = false;
    // Moves nothing: only what it calls at the end of a cycle is seen (a delayed call).
    bool waitsOnly = false;
    std::function<void()> onComplete;
    // Shared so a callback that replaces itself does not destroy the function it is running in.
    std::shared_ptr<std::function<void()>> onUpdate;

    Node* parent = nullptr;  // the sequence driving this node, or none for a top-level node
    bool paused = false;
    bool killed = false;
    bool completed = false;
    bool captured = false;  // the start value has been read
    double elapsed = 0;     // playhead, delay included

    // Alive, not killed, not finished, owner not destroyed (parents are not consulted).
    bool Active() const { return !killed && !completed && owner.Alive(); }

    // Moves the playhead forward to t; reads the start value when it first passes the delay.
    virtual void Goto(double t);
    // Jumps to the end (of the current cycle when looping forever) and runs OnComplete once.
    virtual void Complete();
    // Back to the start values with the playhead at zero; the start values read earlier are kept.
    virtual void ResetToStart();
    // Length on a parent's timeline: delay plus every cycle.
    virtual double Span() const;
    // Of its own time (game or real, as `unscaled` says), how long nothing it does is seen: until the
    // end of its delay or cycle for one that only waits, none for one that moves something.
    double QuietFor() const;
    // Whether this node, or a node it drives, tweens the target right now.
    virtual bool Drives(const void* what) const { return Active() && target == what; }
    // Kills driven nodes of the target (completing them first when asked); answers how many.
    virtual int KillNested(const void* /*what*/, bool /*complete*/) { return 0; }

    // Ends the node: completes it first when asked. Safe from inside its own callbacks.
    void Kill(bool complete);

protected:
    virtual void Capture() {}
    // progress runs 0..1 along the current cycle's direction (already turned round for yoyo cycles).
    virtual void Render(float /*progress*/) {}

    std::int64_t CurrentCycle() const;
    void RenderCycle(std::int64_t cycle, double timeInCycle);
    void Finish(std::int64_t cycle);
    void FireUpdate();
    void FireComplete();
};

}  // namespace detail
}  // namespace engine::tween
