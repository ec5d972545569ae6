/*
 * Plays tween sequences built on demand by clip functions, either picked by name from a list of
 * states or taken from a single clip. Both components check that they can play, then hand over to
 * Run, which swaps the sequence held in running_. Disabling kills that sequence, and enabling
 * starts again from the beginning if a default is set.
 */
#include "engine/ui/ui_animator.h"

#include "engine/core/log.h"

namespace engine {
namespace {

// Builds a fresh run of the clip; the previous run stops where it stands.
tween::Sequence Run(const UIClip& clip, SceneObject& object, bool unscaled, tween::Sequence& running) {
    // Killed before the clip is called, so the old run no longer writes to the object while the
    // new one reads and sets its starting values.
    running.Kill();
    running = clip(object);
    if (unscaled) running.SetUpdate(true);
    return running;
}

}  // namespace

void UIAnimator::AddState(std::string name, UIClip build) {
    for (State& s : states_)
        if (s.name == name) {
            s.build = std::move(build);
            return;
        }
    states_.push_back({std::move(name), std::move(build)});
}

bool UIAnimator::HasState(std::string_view name) const {
    for (const State& s : states_)
        if (s.name == name) return true;
    return false;
}

bool UIAnimator::Play(std::string_view stateName) {
    const State* state = nullptr;
    // A state with an empty build counts as missing, because calling an empty std::function
    // throws.
    for (const State& s : states_)
        if (s.name == stateName && s.build) state = &s;
    if (!state) {
        Log::Warning("UIAnimator on '" + Object().name + "' has no state '" + std::string(stateName) + "'");
        return false;
    }
    if (!IsActiveAndEnabled()) {
        Log::Warning("UIAnimator on '" + Object().name + "' is not active; state '" + state->name +
                     "' not played");
        return false;
    }
    // Set only once both checks have passed, so a refused Play leaves the name and the running
    // sequence alone. It comes before the build, so the clip already sees its own state in
    // CurrentState.
    current_ = state->name;
    // Copied: the clip may replace this state while it builds.
    const UIClip build = state->build;
    Run(build, Object(), unscaledTime, running_);
    return true;
}

void UIAnimator::Stop(bool complete) {
    running_.Kill(complete);
}

void UIAnimator::OnEnable() {
    // The default state must have been added by now, or Play just logs a warning.
    if (!defaultState.empty()) Play(defaultState);
}

bool UIAnimationPlayer::Play() {
    if (!clip) {
        Log::Warning("UIAnimationPlayer on '" + Object().name + "' has no clip");
        return false;
    }
    if (!IsActiveAndEnabled()) {
        Log::Warning("UIAnimationPlayer on '" + Object().name + "' is not active; clip not played");
        return false;
    }
    const UIClip build = clip;
    Run(build, Object(), unscaledTime, running_);
    return true;
}

void UIAnimationPlayer::Stop(bool complete) {
    running_.Kill(complete);
}

void UIAnimationPlayer::OnEnable() {
    if (playOnEnable) Play();
}

}  // namespace engine
