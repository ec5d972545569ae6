// Named UI animation states, each defined in code as a function that builds the state's tween sequence
// on the object. Playing a state builds it afresh, so it always runs from its start.
//
//   auto& animator = panel.AddComponent<UIAnimator>();
//   animator.AddState("Show", [](SceneObject& o) {
//       auto& group = *o.GetComponent<CanvasGroup>();
//       group.alpha = 0;
//       return tween::Sequence(o).Append(tween::Fade(group, 1, 0.25f));
//   });
//   animator.Play("Show");
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/tween/sequence.h"

namespace engine {

// Builds one run of an animation on the object it is played on.
using UIClip = std::function<tween::Sequence(SceneObject&)>;

class UIAnimator : public Behaviour<UIAnimator> {
public:
    UIAnimator() = default;
    // A clone keeps the states and the default, not what the original is playing.
    UIAnimator(const UIAnimator& other)
        : Behaviour(other),
          defaultState(other.defaultState),
          unscaledTime(other.unscaledTime),
          states_(other.states_) {}

    // Played whenever the animator is enabled, when set.
    std::string defaultState;
    // Runs on real time (menus that move while the game is paused).
    bool unscaledTime = false;

    // Adds a state, or replaces the one of that name.
    void AddState(std::string name, UIClip build);
    bool HasState(std::string_view name) const;

    // Kills the running state (where it stands) and plays this one from its start. False, with a log
    // line, for an unknown state or an animator that is not active.
    bool Play(std::string_view stateName);
    // Kills the running state; with complete, it jumps to its end first.
    void Stop(bool complete = false);
    // The state playing or last played (empty before the first).
    const std::string& CurrentState() const { return current_; }
    bool IsPlaying() const { return running_.IsPlaying(); }

    void OnEnable() override;
    void OnDisable() override { running_.Kill(); }

private:
    struct State {
        std::string name;
        UIClip build;
    };
    std::vector<State> states_;
    std::string current_;
    tween::Sequence running_;
};

// A single animation clip on an object, played on demand (and, if asked, whenever it is enabled).
class UIAnimationPlayer : public Behaviour<UIAnimationPlayer> {
public:
    UIAnimationPlayer() = default;
    UIAnimationPlayer(const UIAnimationPlayer& other)
        : Behaviour(other),
          clip(other.clip),
          playOnEnable(other.playOnEnable),
          unscaledTime(other.unscaledTime) {}

    UIClip clip;
    bool playOnEnable = false;
    bool unscaledTime = false;

    // Kills the running clip and plays it from its start. False, with a log line, when there is no clip
    // or the player is not active.
    bool Play();
    void Stop(bool complete = false);
    bool IsPlaying() const { return running_.IsPlaying(); }

    void OnEnable() override;
    void OnDisable() override { running_.Kill(); }

private:
    tween::Sequence running_;
};

}  // namespace engine
