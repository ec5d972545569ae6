// The small software mixer: sums every playing voice into interleaved stereo float frames. The
// window host calls Mix from the sound device's thread; the headless host renders into a buffer.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"

namespace engine {

class MixerCore;

// What one voice is doing, for tests and debug read-outs.
struct VoiceInfo {
    ClipPtr clip;
    double position = 0;  // in clip frames, fractional while resampling
    bool loop = false;
    bool releasing = false;  // fading out after a stop; gone within a few milliseconds
};

class Mixer {
public:
    static constexpr int kDefaultSampleRate = 44100;
    static constexpr int kDefaultMaxVoices = 48;

    // The output rate is fixed for the mixer's life. Values that are not positive fall back to the
    // defaults. When every voice is busy, a new one-shot takes the place of the oldest one-shot.
    explicit Mixer(int sampleRate = kDefaultSampleRate, int maxVoices = kDefaultMaxVoices);
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    int SampleRate() const;

    AudioSource CreateSource();

    // Fills `frames` stereo frames (2 * frames floats, left/right interleaved) in -1..1. Safe to
    // call from the audio thread while the game thread plays clips and changes sources.
    void Mix(float* out, int frames);
    std::vector<float> RenderToBuffer(int frames);
    // Moves every voice on by `frames` as Mix would (positions, fades, clips ending), without making
    // the sound: for a run nobody hears.
    void Advance(int frames);

    // 0..1, applied before the limiter; changes glide over a few milliseconds.
    void SetMasterVolume(float volume);
    float MasterVolume() const;

    // Voices still sounding, fading-out tails after a stop not counted.
    int ActiveVoiceCount() const;
    std::vector<VoiceInfo> Voices() const;
    void StopAll();

    // Whether anyone hears this mixer's output: a sound device plays it or a recording keeps it
    // (true unless the host says otherwise). Sound that costs a lot to make, like music, waits for it.
    void SetHeard(bool heard);
    bool Heard() const;

private:
    std::shared_ptr<MixerCore> core_;
};

}  // namespace engine
