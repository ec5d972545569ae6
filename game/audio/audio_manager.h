// Plays the game's sound: a short effect when a piece is picked up, when pieces change places during
// a drag and for every merge, the merge sound rising in pitch with the merge's value, and the music
// loop while the player has music on. All effects share one source, so a pitch change bends every
// effect still ringing.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/audio/audio_source.h"
#include "game/audio/game_sounds.h"
#include "game/audio/pitch_type.h"
#include "game/audio/sound.h"
#include "game/audio/sound_switch.h"
#include "game/config/asset_ref.h"
#include "game/core/singleton_behaviour.h"

namespace engine {
class Mixer;
}

namespace game {

class AudioManager : public SingletonBehaviour<AudioManager> {
public:
    // The buzz of one merge on a device that has one (the player's hapticOn setting allowing).
    static constexpr int kMergeVibrationMilliseconds = 20;
    // The player's music setting as of the first frame (and of SetMusicOn).
    bool musicInOn = true;
    engine::AudioSource musicAS;
    // Applied to the music source when it is made.
    float musicVolume = 0.3f;
    // The player's sound setting as of the first frame (and of SetSfxOn); gates every effect.
    bool sfxIsOn = true;
    engine::AudioSource sfxAS;
    // Applied to the effects source when it is made.
    float sfxVolume = 0.8f;
    float SelectionMinPitch = 0.8f;
    float SelectionMaxPitch = 3;
    // The merge value at which the pitch tops out.
    float MaxCombo = 5;
    // The game's own loop unless the scene names another registered clip.
    AudioClipRef musicClip{GameSounds::kMusic};

    void PlaySfxOneShot(Sound sound);
    void PlaySfxOneShotWithPitch(Sound sound, int combo);
    // Chooses the clip and resets the pitch now, plays it after `delay` real seconds.
    void PlaySfxOneShot(Sound sound, float delay);

    // The settings switches: write the player record and apply at once. Turning sound off silences
    // the effects still ringing and those waiting to start.
    void SetSfxOn(bool on);
    void SetMusicOn(bool on);

    // Plays through this mixer from now on (tests pass their own); nullptr makes the manager
    // silent. Without a call the manager uses the scene's mixer (the game context's), if it has one.
    void SetMixer(engine::Mixer* mixer);

    void Awake() override;
    void Start() override;
    void Update() override;

    // The clip each kind of sound played last (-1: none yet), which its next pick avoids: a replay
    // starts its game with the picks the recorded game started with.
    const std::vector<int>& LastPicks() const { return _randomOtherIndexes; }
    void SetLastPicks(std::vector<int> picks) { _randomOtherIndexes = std::move(picks); }

    // Effects the game has asked for since the scene began, played or silenced by the switch.
    std::uint64_t EffectsAsked() const { return effectsAsked; }
    // Hears each change of the sound switch, with the effects asked for before it (a replay's
    // recorder); empty: none.
    std::function<void(const SoundSwitch&)> onSoundSwitch;
    // A replay's changes of the switch, in order, placed from `effectsNow` on: each is made as the
    // effect after its `effectsBefore` is asked for, before that effect is played or silenced.
    void FollowSoundSwitches(std::vector<SoundSwitch> switches, std::uint64_t effectsNow);

private:
    void OnInputStartedFeedback();
    void OnJumpNodeFeedback();
    void OnMergeFeedback(int value);

    // The clips of the sound's set, banks expanded, in configuration order; empty when none.
    std::vector<engine::ClipPtr> ClipSet(Sound sound);
    engine::ClipPtr ChooseClip(Sound sound, const std::vector<engine::ClipPtr>& clips);
    void StartMusic();
    // Counts an effect asked for (making the followed switch changes that come before it); true when
    // the switch lets it play.
    bool AskEffect();

    std::vector<int> _randomOtherIndexes;
    std::uint64_t effectsAsked = 0;
    std::vector<SoundSwitch> followed;
    std::size_t nextFollowed = 0;
    std::uint64_t followedFrom = 0;
    bool musicStarted = false;
};

}  // namespace game
