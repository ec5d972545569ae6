// Tweens: animate any value (float, Vec2, Vec3, Color, or a type with a Lerper) through a getter and a
// setter over time. Each tween belongs to an owner scene thing and dies silently with it, and names a
// target for IsTweening / Kill(target). Tweens play on their own from the frame they are made in.
//
//   tween::To(*this, [this] { return alpha; }, [this](float a) { alpha = a; }, 0.f, 0.3f)
//       .SetEase(tween::Ease::InQuad)
//       .OnComplete([this] { Object().SetActive(false); });
#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/core/lifetime.h"
#include "engine/math/vec.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween_node.h"

namespace engine::tween {

// How a value type is blended; specialise for types without + - and * float.
template <class T>
struct Lerper {
    static T Lerp(const T& a, const T& b, float t) { return a + (b - a) * t; }
};
template <>
struct Lerper<Color> {
    static Color Lerp(const Color& a, const Color& b, float t) { return Color::Lerp(a, b, t); }
};

namespace detail {

template <class T>
class ValueNode final : public Node {
public:
    ValueNode(std::function<T()> get, std::function<void(const T&)> set, const T& endValue)
        : getter_(std::move(get)), setter_(std::move(set)), end_(endValue) {}

protected:
    void Capture() override { start_ = getter_(); }
    void Render(float progress) override {
        // The ends are written exactly: a tween lands on its end value, not next to it.
        if (progress >= 1) {
            setter_(end_);
        } else if (progress <= 0) {
            setter_(start_);
        } else {
            setter_(Lerper<T>::Lerp(start_, end_, Evaluate(ease, progress)));
        }
    }

private:
    std::function<T()> getter_;
    std::function<void(const T&)> setter_;
    T start_{};
    T end_;
};

}  // namespace detail

// What every handle (tween, sequence, delayed call) can do. An empty handle, or one whose tween has
// finished, been killed or lost its owner, answers IsActive() false and ignores every call.
// A tween that sits in a sequence is driven by it: on its handle only Kill, IsActive, IsPlaying and the
// callback/ease/target setters apply; timing changes (delay, loops, update mode) made after adding it
// to a sequence, and Pause, Play, Complete and Rewind, are ignored.
class HandleBase {
public:
    HandleBase() = default;

    // Ends it now. With complete, it first jumps to its end values and runs OnComplete (a tween looping
    // forever ends at the end of its current cycle).
    void Kill(bool complete = false) const;
    // Jumps to the end values and runs OnComplete once (an infinite loop: end of the current cycle).
    void Complete() const;
    // Back to the start values, paused; Play() runs it again from there.
    void Rewind() const;
    bool IsActive() const;
    // Active and not paused (a delay still running counts as playing).
    bool IsPlaying() const;

    // The node behind the handle, for the library's own containers.
    std::shared_ptr<detail::Node> Lock() const { return node_.lock(); }

protected:
    explicit HandleBase(const std::shared_ptr<detail::Node>& node) : node_(node) {}

    void DoPause(bool paused) const;
    void DoSetDelay(float seconds) const;
    void DoOnComplete(std::function<void()> call) const;
    void DoOnUpdate(std::function<void()> call) const;
    void DoSetUpdate(bool unscaled) const;
    void DoSetTarget(const void* target) const;
    void DoSetLoops(int loops, LoopType type) const;

    std::weak_ptr<detail::Node> node_;
};

// The chaining setters shared by tweens and sequences; each answers the handle again.
template <class Self>
class Handle : public HandleBase {
public:
    using HandleBase::HandleBase;

    Self Pause() const { return DoPause(true), Me(); }
    Self Play() const { return DoPause(false), Me(); }
    // Waits this long (in the tween's time) before reading the start value and moving.
    Self SetDelay(float seconds) const { return DoSetDelay(seconds), Me(); }
    // Replaces the completion call (runs once, after the last loop, or on Complete / Kill(true)).
    Self OnComplete(std::function<void()> call) const { return DoOnComplete(std::move(call)), Me(); }
    // Runs after every step that moved the value.
    Self OnUpdate(std::function<void()> call) const { return DoOnUpdate(std::move(call)), Me(); }
    // unscaled: runs on real time (menus while the game is paused); default is game time.
    Self SetUpdate(bool unscaled = true) const { return DoSetUpdate(unscaled), Me(); }
    // The identity IsTweening(target) and Kill(target) look for (default: the owner).
    Self SetTarget(const void* target) const { return DoSetTarget(target), Me(); }

private:
    Self Me() const { return static_cast<const Self&>(*this); }
};

class Tween : public Handle<Tween> {
public:
    Tween() = default;
    // Wraps a node made by the library's factories (To, DelayedCall, the transform helpers).
    explicit Tween(const std::shared_ptr<detail::Node>& node) : Handle(node) {}

    Tween SetEase(Ease ease) const;
    // n cycles (-1: forever; 0 counts as 1). Yoyo runs every second cycle backwards.
    Tween SetLoops(int n, LoopType type = LoopType::Restart) const { return DoSetLoops(n, type), *this; }
};

namespace detail {
// Registers a node with the owner's scene (or the running one); answers an empty handle when no scene
// is running.
Tween Launch(const Lived& owner, std::shared_ptr<Node> node, float duration, const void* target);
}  // namespace detail

// Tweens the value behind getter/setter from what the getter answers when the tween starts (after its
// delay) to endValue over duration seconds. target defaults to the owner.
template <class Getter, class Setter>
Tween To(const Lived& owner, Getter getter, Setter setter,
         const std::decay_t<std::invoke_result_t<Getter&>>& endValue, float duration,
         const void* target = nullptr) {
    using T = std::decay_t<std::invoke_result_t<Getter&>>;
    auto node = std::make_shared<detail::ValueNode<T>>(
        std::function<T()>(std::move(getter)), std::function<void(const T&)>(std::move(setter)), endValue);
    return detail::Launch(owner, std::move(node), duration, target);
}

// Tweens one field of `thing`, which `field` answers by reference (read when the tween starts, written
// on every step):
//   tween::ToField(group, group, [](CanvasGroup& g) -> float& { return g.alpha; }, 0.f, 0.3f)
// The tween belongs to owner and targets the thing, so IsTweening(thing) / Kill(thing) find it.
template <class Thing, class Field>
Tween ToField(const Lived& owner, Thing& thing, Field field,
              const std::decay_t<std::invoke_result_t<Field&, Thing&>>& endValue, float duration) {
    using T = std::decay_t<std::invoke_result_t<Field&, Thing&>>;
    Thing* p = &thing;
    return To(
        owner, [p, field] { return T(field(*p)); }, [p, field](const T& v) { field(*p) = v; }, endValue,
        duration, p);
}

// The colour of a thing drawn in one (a UI graphic, a sprite, a world text), or its alpha alone with
// the colour kept. The tween belongs to the thing and targets it.
template <class Thing>
Tween ColorOf(Thing& thing, Color to, float duration) {
    return ToField(
        thing, thing, [](Thing& t) -> Color& { return t.color; }, to, duration);
}
template <class Thing>
Tween AlphaOf(Thing& thing, float alpha, float duration) {
    return ToField(
        thing, thing, [](Thing& t) -> float& { return t.color.a; }, alpha, duration);
}

// Calls fn after seconds (real time unless unscaled is false); a tween with no value, killable as one.
Tween DelayedCall(const Lived& owner, float seconds, std::function<void()> fn, bool unscaled = true);

// Whether a tween or sequence of the running scene is active on the target (delays and pauses count).
bool IsTweening(const void* target);
// Kills every tween of the target in the running scene (tweens inside sequences included; a sequence is
// killed whole when it is itself the target). Answers how many were killed.
int Kill(const void* target, bool complete = false);

// By reference: IsTweening(transform) means the transform's address.
template <class T>
requires(!std::is_pointer_v<T> && !std::is_null_pointer_v<T>) bool IsTweening(const T& target) {
    return IsTweening(static_cast<const void*>(&target));
}
template <class T>
requires(!std::is_pointer_v<T> && !std::is_null_pointer_v<T>) int Kill(const T& target,
                                                                       bool complete = false) {
    return Kill(static_cast<const void*>(&target), complete);
}

}  // namespace engine::tween
