// The small software mixer: sums every playing voice into interleaved stereo float frames. The
// window host calls Mix from the sound device's thread; the headless host renders into a buffer.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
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

// The mixer's output while it repeats itself: one looping voice at its full gain, stepping through
// its clip by a whole number of frames a sample (its own rate, or half or a quarter of the output's
// at pitch 1), the master volume settled; or no voice at all: silence. The frame Mix makes `k` frames
// from now is then Frames()[(start + k) % Size()], on both channels, until something changes; a host
// that plays the loop itself (the page's sound thread) needs no Mix meanwhile, and Advance keeps the
// voice where the loop has got to.
struct SteadyLoop {
    ClipPtr clip;  // null: silence
    std::int64_t start = 0;
    int framesPerSample = 1;
    float gain = 0;    // the voice's
    float master = 0;  // the mixer's

    std::int64_t Size() const {
        return clip ? static_cast<std::int64_t>(clip->Samples().size()) * framesPerSample : 1;
    }
    // One value a frame, as Mix makes them.
    std::vector<float> Frames() const;
    // The same output, wherever each is in it.
    bool SameLoop(const SteadyLoop& other) const {
        return clip == other.clip && framesPerSample == other.framesPerSample && gain == other.gain &&
               master == other.master;
    }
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
    // The loop the output repeats from now on, while it does (SteadyLoop); nothing while it changes.
    std::optional<SteadyLoop> Steady() const;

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
