// A place sounds come from: a pitch and a volume shared by every clip it plays. Made by a Mixer;
// the game component keeps it by value. Destroying it stops its voices. Game thread only; the
// mixer guards what it shares with the audio thread.
#pragma once

#include <memory>

#include "engine/audio/audio_clip.h"

namespace engine {

class MixerCore;

class AudioSource {
public:
    static constexpr float kMaxPitch = 8;

    // A source made without a mixer accepts every call and plays nothing.
    AudioSource() = default;
    ~AudioSource();
    // A copy is a new source on the same mixer with the same pitch and volume and nothing playing,
    // so a cloned component gets its own voice instead of sharing the original's.
    AudioSource(const AudioSource& other);
    AudioSource& operator=(const AudioSource& other);
    AudioSource(AudioSource&& other) noexcept;
    AudioSource& operator=(AudioSource&& other) noexcept;

    // Playback rate, 1 = as recorded, clamped to 0..kMaxPitch. Applies at once to every clip
    // still playing on this source.
    void SetPitch(float pitch);
    float Pitch() const { return pitch_; }
    // 0..1; voices glide to a new volume over a few milliseconds so changes do not click.
    void SetVolume(float volume);
    float Volume() const { return volume_; }

    // Starts the clip on a voice of its own, over whatever plays already. Null or empty clips
    // are ignored.
    void PlayOneShot(const ClipPtr& clip, float volumeScale = 1);
    // The source's main clip (music): replaces the one started by the previous Play.
    void Play(const ClipPtr& clip, bool loop = true);
    // Stops everything this source plays, one-shots included, with a short fade.
    void Stop();
    // Whether any voice of this source still sounds.
    bool IsPlaying() const;

    bool HasMixer() const { return core_ != nullptr; }
    // The mixer is heard (Mixer::Heard); false without a mixer.
    bool Heard() const;

private:
    friend class Mixer;
    AudioSource(std::shared_ptr<MixerCore> core, float pitch, float volume);
    void Release();

    std::shared_ptr<MixerCore> core_;
    int slot_ = -1;
    float pitch_ = 1;
    float volume_ = 1;
};

}  // namespace engine
