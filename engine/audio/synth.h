// Short clips made from code, so the game ships no sound files. Every generator is deterministic:
// the same parameters give the same samples; a different seed (or frequency) gives a variant.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"

namespace engine {

// Fields common to the generators. Brightness (0..1) moves energy toward the upper partials.
// Peak is the loudest sample after normalising. Values out of range are clamped.

struct ClickParams {
    float frequency = 320;  // the body's resonance under the noise burst
    float duration = 0.04f;
    float brightness = 0.5f;
    uint32_t seed = 1;
    float peak = 0.6f;
    int sampleRate = AudioClip::kDefaultSampleRate;
    std::string name = "click";
};

struct PopParams {
    float frequency = 420;  // where the pitch drop lands
    float duration = 0.08f;
    float brightness = 0.5f;
    uint32_t seed = 1;
    float peak = 0.6f;
    int sampleRate = AudioClip::kDefaultSampleRate;
    std::string name = "pop";
};

struct BellParams {
    float frequency = 880;  // the fundamental
    float duration = 0.6f;
    float brightness = 0.5f;
    uint32_t seed = 1;
    float peak = 0.6f;
    int sampleRate = AudioClip::kDefaultSampleRate;
    std::string name = "bell";
};

struct AmbientParams {
    float frequency = 220;  // the key's root; the bass sits an octave or so below
    float duration = 6;     // one pass of the loop
    float brightness = 0.3f;
    uint32_t seed = 1;
    float peak = 0.5f;
    int sampleRate = AudioClip::kDefaultSampleRate;
    std::string name = "ambient";
    int chords = 3;  // chords per pass, 1..4
};

class Synth {
public:
    // A short wooden click: a band-passed noise burst over a low resonant tone.
    static ClipPtr Click(const ClickParams& params = {});
    // A soft pick-up pop: a sine blip whose pitch drops fast, under a quick envelope.
    static ClipPtr Pop(const PopParams& params = {});
    // A bright bell: a few inharmonic partials, each decaying exponentially, the high ones faster.
    static ClipPtr Bell(const BellParams& params = {});
    // A quiet pad of slow chords with gentle vibrato. Every partial completes whole cycles over
    // the clip, so the end runs into the start without a seam; meant to be played looping.
    static ClipPtr AmbientLoop(const AmbientParams& params = {});
};

// Makes the ambient loop a slice at a time, for a platform with no thread to make it on while the
// game runs: spread over frames, it never holds one up for long. The clip it ends with is the one
// Synth::AmbientLoop makes, sample for sample.
class AmbientLoopMaker {
public:
    explicit AmbientLoopMaker(const AmbientParams& params = {});
    ~AmbientLoopMaker();
    AmbientLoopMaker(AmbientLoopMaker&&) noexcept;
    AmbientLoopMaker& operator=(AmbientLoopMaker&&) noexcept;

    // Computes up to `samples` more oscillator samples (the loop takes a few million); true once
    // the clip is finished.
    bool Make(std::int64_t samples);
    // The finished clip, nullptr until then.
    ClipPtr Clip() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace engine
