// Sequences: a timeline of tweens, intervals and callbacks that reads like the move it makes.
//
//   move = tween::Sequence(Object())
//              .Append(tween::ScaleY(GetTransform(), 0.85f, t / 2))
//              .Append(tween::ScaleY(GetTransform(), 1.f, t / 2))
//              .Insert(0, tween::Move(GetTransform(), to, t))
//              .OnComplete([this] { move = {}; });
//
// Tweens added to a sequence leave the manager and are driven by the sequence alone; each reads its
// start value when the timeline reaches it. A sequence plays by itself like a tween. A sequence can be
// added to another; it is then fixed (adding to it afterwards does nothing).
#pragma once

#include <functional>

#include "engine/core/lifetime.h"
#include "engine/tween/tween.h"

namespace engine::tween {

class Sequence : public Handle<Sequence> {
public:
    Sequence() = default;
    // A new, empty sequence owned by owner (target: the owner) that starts playing this frame.
    explicit Sequence(const Lived& owner);

    // At the current end of the timeline.
    Sequence Append(const HandleBase& element) const;
    // At the start of the element last added by Append, Join or AppendCallback.
    Sequence Join(const HandleBase& element) const;
    // At a fixed time (seconds from the sequence's start); the rest of the timeline does not move.
    Sequence Insert(float time, const HandleBase& element) const;
    Sequence AppendInterval(float seconds) const;
    Sequence AppendCallback(std::function<void()> call) const;
    Sequence InsertCallback(float time, std::function<void()> call) const;
    // n restart cycles (-1: forever; 0 counts as 1). Every cycle puts the tweens back to the start
    // values they read the first time and runs the callbacks again.
    Sequence SetLoops(int n) const { return DoSetLoops(n, LoopType::Restart), *this; }

    // Length of one cycle, in seconds (0 for an empty handle).
    float Duration() const;

private:
    Sequence Place(double time, bool append, bool join, const HandleBase* element,
                   std::function<void()> call) const;
};

}  // namespace engine::tween
