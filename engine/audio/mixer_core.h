// The mixer's shared state behind one mutex. Sources keep it alive through a shared_ptr, so a
// source that outlives its mixer stays harmless. Only mixer.cpp and audio_source.cpp include this.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine {

struct VoiceInfo;
struct SteadyLoop;

class MixerCore {
public:
    MixerCore(int sampleRate, int maxVoices);

    // Game-thread side. Every call takes the lock briefly.
    int AddSource(float pitch, float volume);
    void RemoveSource(int source);
    void SetSourcePitch(int source, float pitch);
    void SetSourceVolume(int source, float volume);
    void PlayOneShot(int source, ClipPtr clip, float volumeScale);
    void Play(int source, ClipPtr clip, bool loop);
    void StopSource(int source);
    bool IsSourcePlaying(int source) const;
    void StopAll();
    void SetMasterVolume(float volume);
    float MasterVolume() const;
    int ActiveVoiceCount() const;
    std::vector<VoiceInfo> Voices() const;

    // Audio-thread side.
    void Mix(float* out, int frames);
    // Moves every voice on by `frames` exactly as Mix would, without making a sound.
    void Advance(int frames);
    std::optional<SteadyLoop> Steady() const;

    const int sampleRate;
    // Someone listens (a sound device, a recording): set by the host, read by anyone.
    std::atomic<bool> heard{true};

private:
    static constexpr int kNoSource = -1;

    struct Source {
        float pitch = 1;
        float volume = 1;
        bool inUse = false;
    };

    struct Voice {
        ClipPtr clip;
        int source = kNoSource;  // none once released: the source's slot may be reused
        double position = 0;     // in clip frames
        double step = 1;         // last advance per output frame, kept for the release tail
        float volumeScale = 1;
        float gain = 0;  // the gain reached so far; it moves toward the target a little each frame
        bool loop = false;
        bool music = false;  // started by Play, so the next Play on the source replaces it
        bool releasing = false;
        bool done = false;
    };

    bool ValidSource(int source) const;
    double StepFor(const ClipPtr& clip, float pitch) const;
    void StartVoice(Voice voice);
    void Release(Voice& voice);
    float TargetGain(const Voice& voice) const;
    void MixVoice(Voice& voice, float* out, int frames);
    void AdvanceVoice(Voice& voice, int frames);
    void DropFinished();
    void ClearRetired();

    mutable std::mutex mutex_;
    const size_t maxVoices_;
    std::vector<Voice> voices_;  // oldest first
    std::vector<Source> sources_;
    // Clips of voices that ended on the audio thread wait here, so that the last reference to a
    // clip (and the free of its samples) is dropped on the game thread instead.
    std::vector<ClipPtr> retired_;
    const float gainStep_;  // largest gain change per frame: a full swing takes about 3 ms
    float masterVolume_ = 1;
    float masterGain_ = 1;
};

}  // namespace engine
