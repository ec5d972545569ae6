/*
 * Renders clips from formulas. The one-shot generators clamp their parameters through Prepare,
 * seed a Noise, fill a float buffer and hand it to Finish for fades, DC removal and peak scaling
 * before MakeClip wraps it. The ambient loop goes another way: State steps through chords and
 * notes, adding one note at a time into a shared mix, and Make can pause between any two frames.
 * The order of the Noise draws is part of the sound, so adding or moving a call to Next changes
 * what a given seed produces.
 */
#include "engine/audio/synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "engine/math/vec.h"

namespace engine {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Our own generator rather than <random> distributions, whose output differs between standard
// libraries: a clip must sound the same on every build.
class Noise {
public:
    explicit Noise(uint32_t seed)
        : state_(0x9e3779b97f4a7c15ull ^ (static_cast<uint64_t>(seed) * 0xbf58476d1ce4e5b9ull)) {}
    // Uniform in [-1, 1).
    float Next() {
        // Unsigned 64-bit sums and products wrap by definition, so the sequence is the same on
        // every platform.
        uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        z ^= z >> 31;
        // The top 53 bits fit a double exactly. If z >> 11 is 2^52, scaling gives 0.5 and the
        // result is 0.
        return static_cast<float>(static_cast<double>(z >> 11) * 0x1.0p-53 * 2.0 - 1.0);
    }
    // Uniform in [1 - spread, 1 + spread): small per-seed detunes.
    float Around1(float spread) { return 1 + spread * Next(); }

private:
    uint64_t state_;
};

float Sane(float value, float lo, float hi, float fallback) {
    // This test must come before the clamp, which would let a NaN through. Infinities take the
    // fallback too, not the nearer limit.
    if (!std::isfinite(value)) return fallback;
    return std::clamp(value, lo, hi);
}

struct Common {
    int sampleRate;
    int frames;
    float frequency;
    float brightness;
    float peak;
};

// Clamps what every generator shares; durations have per-kind limits.
template <typename Params>
Common Prepare(const Params& p, float defaultDuration, float minDuration, float maxDuration) {
    Common c;
    // Zero or a negative rate means the default, while a positive one is only pulled into range:
    // 4000 becomes 8000.
    c.sampleRate = p.sampleRate > 0 ? std::clamp(p.sampleRate, 8000, 192000) : AudioClip::kDefaultSampleRate;
    float duration = Sane(p.duration, minDuration, maxDuration, defaultDuration);
    // Every later loop and time constant works from this whole frame count: 0.04 s at 44100 gives
    // 1764 frames.
    c.frames = std::max(1, static_cast<int>(std::lround(duration * static_cast<float>(c.sampleRate))));
    // The ceiling scales with the rate to stay under half of it, the highest frequency samples can
    // carry: at 8000 it is 3200 Hz.
    c.frequency = Sane(p.frequency, 20, 0.4f * static_cast<float>(c.sampleRate), 440);
    c.brightness = Sane(p.brightness, 0, 1, 0.5f);
    c.peak = Sane(p.peak, 0.05f, 0.95f, 0.6f);
    return c;
}

void Normalize(std::vector<float>& samples, float peak) {
    float loudest = 0;
    for (float s : samples) loudest = std::max(loudest, std::fabs(s));
    // A silent buffer stays silent instead of dividing by zero. Otherwise a loudest sample of 0.3
    // with a peak of 0.6 doubles everything.
    if (loudest <= 0) return;
    float scale = peak / loudest;
    for (float& s : samples) s *= scale;
}

// Fades both ends with raised cosines so the clip starts and stops at zero, and takes out DC in
// the same stroke: the offset removed is weighted by the fade window, so the result sums to zero.
void Finish(std::vector<float>& samples, int fadeInFrames, int fadeOutFrames, float peak) {
    const int n = static_cast<int>(samples.size());
    // Each fade gets at most half the clip, so a short clip still rises before it falls. The
    // minimum of 1 keeps the divisions below valid.
    fadeInFrames = std::clamp(fadeInFrames, 1, std::max(1, n / 2));
    fadeOutFrames = std::clamp(fadeOutFrames, 1, std::max(1, n / 2));
    std::vector<float> window(samples.size(), 1.f);
    for (int i = 0; i < fadeInFrames && i < n; ++i) {
        window[i] = 0.5f - 0.5f * std::cos(kPi * static_cast<float>(i) / static_cast<float>(fadeInFrames));
    }
    for (int i = 0; i < fadeOutFrames && i < n; ++i) {
        float w = 0.5f - 0.5f * std::cos(kPi * static_cast<float>(i) / static_cast<float>(fadeOutFrames));
        // Counted from the end, so the last sample gets weight 0. The smaller weight wins where
        // both fades touch a sample.
        window[n - 1 - i] = std::min(window[n - 1 - i], w);
    }
    double weighted = 0, weights = 0;
    for (int i = 0; i < n; ++i) {
        weighted += static_cast<double>(window[i]) * samples[i];
        weights += window[i];
    }
    // Window {0, 1, 1, 0} over samples {1, 3, 1, 1} gives 4 / 2 = 2, and the samples become {0, 1,
    // -1, 0}, which sum to zero. The weights are all zero for a one-frame clip, hence the guard.
    float offset = weights > 0 ? static_cast<float>(weighted / weights) : 0.f;
    for (int i = 0; i < n; ++i) samples[i] = window[i] * (samples[i] - offset);
    // Scaling comes last because the fades and the offset change the loudest sample; a plain
    // factor keeps the ends at zero.
    Normalize(samples, peak);
}

int Frames(float seconds, int sampleRate) {
    return static_cast<int>(std::lround(seconds * static_cast<float>(sampleRate)));
}

ClipPtr MakeClip(const std::string& name, const char* fallbackName, std::vector<float> samples,
                 int sampleRate) {
    return std::make_shared<const AudioClip>(name.empty() ? fallbackName : name, std::move(samples),
                                             sampleRate);
}

// Chamberlin state-variable band-pass: cheap, and stable for the centre frequencies used here.
class BandPass {
public:
    // The centre is capped at a seventh of the sample rate because this filter turns unstable as
    // its coefficient grows. At 8000 Hz a requested 3250 Hz becomes about 1143 Hz. A higher q
    // lowers the damping and narrows the band.
    BandPass(float centre, float q, int sampleRate)
        : f_(2 * std::sin(kPi * std::min(centre, static_cast<float>(sampleRate) / 7.f) /
                          static_cast<float>(sampleRate))),
          damping_(1 / q) {}
    float Process(float in) {
        // The update order matters: low takes the previous band, high takes the new low, and band
        // takes that high. Both states carry over between calls, so one filter serves one signal,
        // fed in order.
        low_ += f_ * band_;
        float high = in - low_ - damping_ * band_;
        band_ += f_ * high;
        return band_;
    }

private:
    float f_, damping_;
    float low_ = 0, band_ = 0;
};

}  // namespace

ClipPtr Synth::Click(const ClickParams& p) {
    Common c = Prepare(p, 0.04f, 0.005f, 0.5f);
    Noise noise(p.seed);
    const float sr = static_cast<float>(c.sampleRate);
    // A 3% spread puts a 320 Hz body between about 310 and 330 Hz. Both detunes are drawn before
    // the loop starts using the same generator for the burst.
    const float body = c.frequency * noise.Around1(0.03f);
    const float knock = body * 2.31f * noise.Around1(0.02f);  // wood's second mode sits off the octave
    BandPass filter(1500 + 3500 * c.brightness, 1.6f, c.sampleRate);
    const float noiseLevel = 0.35f + 0.5f * c.brightness;
    std::vector<float> samples(c.frames);
    for (int i = 0; i < c.frames; ++i) {
        float t = static_cast<float>(i) / sr;
        // The noise dies three times as fast as the body tone: after 12 ms its envelope is about
        // 0.05 against the body's 0.37, so the click opens noisy and ends as a tone.
        float burst = filter.Process(noise.Next()) * std::exp(-t / 0.004f);
        float tone = std::sin(2 * kPi * body * t) * std::exp(-t / 0.012f) +
                     0.35f * std::sin(2 * kPi * knock * t) * std::exp(-t / 0.006f);
        samples[i] = noiseLevel * burst + tone;
    }
    // The fade-in is only half a millisecond, since the envelopes are loudest at the very start
    // and a longer one would blunt the attack.
    Finish(samples, Frames(0.0005f, c.sampleRate), Frames(0.004f, c.sampleRate), c.peak);
    return MakeClip(p.name, "click", std::move(samples), c.sampleRate);
}

ClipPtr Synth::Pop(const PopParams& p) {
    Common c = Prepare(p, 0.08f, 0.01f, 1.f);
    Noise noise(p.seed);
    const double sr = c.sampleRate;
    const double end = c.frequency * noise.Around1(0.02f);
    // The start pitch is derived from the detuned end pitch, so the drop keeps its proportion at
    // any frequency. For 420 Hz and brightness 0.5 the factor is 2.4, about 1008 Hz before
    // detuning.
    const double start = end * (1.8 + 1.2 * c.brightness) * noise.Around1(0.05f);
    const double glide = 0.012 * noise.Around1(0.15f);
    // With a quarter of the duration as time constant, the envelope is down to about 0.018 at the
    // end, whatever the length.
    const double decay = c.frames / sr / 4;
    const float overtone = 0.15f * c.brightness;
    std::vector<float> samples(c.frames);
    double phase = 0;
    for (int i = 0; i < c.frames; ++i) {
        double t = i / sr;
        double frequency = end + (start - end) * std::exp(-t / glide);
        float s = static_cast<float>(std::sin(phase));
        float envelope = static_cast<float>(std::exp(-t / decay));
        samples[i] = envelope * (s + overtone * static_cast<float>(std::sin(2 * phase)));
        // Phase is accumulated because the frequency changes on each sample; computing it as
        // frequency times time would bend the pitch wrongly. Wrapping by a full turn leaves the
        // overtone unbroken too, as its doubled phase then moves by two turns.
        phase = std::fmod(phase + kTwoPi * frequency / sr, kTwoPi);
    }
    Finish(samples, Frames(0.004f, c.sampleRate), Frames(0.01f, c.sampleRate), c.peak);
    return MakeClip(p.name, "pop", std::move(samples), c.sampleRate);
}

ClipPtr Synth::Bell(const BellParams& p) {
    Common c = Prepare(p, 0.6f, 0.05f, 5.f);
    Noise noise(p.seed);
    struct Partial {
        float ratio, level, decayShare;
    };
    // A free bar's modes, a hum below the fundamental and a slightly detuned twin that makes the
    // tone shimmer as the two beat.
    const std::array<Partial, 6> partials{{
        {1.f, 1.f, 0.25f},
        {1.003f, 0.3f, 0.25f},
        {0.5f, 0.25f, 0.33f},
        {2.76f, 0.2f + 0.4f * c.brightness, 0.16f},
        {5.40f, 0.1f + 0.25f * c.brightness, 0.11f},
        {8.93f, 0.15f * c.brightness, 0.07f},
    }};
    const double sr = c.sampleRate;
    const double duration = c.frames / sr;
    std::vector<float> samples(c.frames, 0.f);
    for (const Partial& partial : partials) {
        // Both draws happen before the skip below, so a partial that drops out does not shift the
        // detune and phase of those after it.
        double frequency = c.frequency * partial.ratio * noise.Around1(0.004f);
        double phase = kTwoPi * (noise.Next() + 1) / 2;
        // Partials near or above half the sample rate would fold back as false tones. At 44100 the
        // limit is 19845 Hz, which the 8.93 partial passes once the fundamental is above roughly
        // 2222 Hz.
        if (frequency >= 0.45 * sr || partial.level <= 0) continue;
        // Decay follows the clip's length: in a 0.6 s bell the fundamental's time constant is 0.15
        // s and the highest partial's 0.042 s.
        double decay = duration * partial.decayShare;
        for (int i = 0; i < c.frames; ++i) {
            double t = i / sr;
            samples[i] += static_cast<float>(partial.level * std::exp(-t / decay) *
                                             std::sin(kTwoPi * frequency * t + phase));
        }
    }
    Finish(samples, Frames(0.0015f, c.sampleRate), Frames(0.03f, c.sampleRate), c.peak);
    return MakeClip(p.name, "bell", std::move(samples), c.sampleRate);
}

namespace {

using Chord = std::array<float, 4>;  // frequency ratios over the root, bass note first

// Just-intonation chords of a major key, voiced around the root's upper octave.
constexpr Chord kTonic{0.5f, 1.f, 1.25f, 1.5f};
constexpr Chord kSubdominant{0.667f, 1.333f, 1.667f, 2.f};
constexpr Chord kDominant{0.75f, 1.125f, 1.5f, 1.875f};
constexpr Chord kRelative{0.833f, 1.f, 1.25f, 1.667f};
// The seed picks a row, and only its first `count` chords sound: three chords of the first row
// leave out kDominant.
constexpr std::array<std::array<Chord, 4>, 4> kProgressions{{
    {kTonic, kRelative, kSubdominant, kDominant},
    {kTonic, kSubdominant, kRelative, kDominant},
    {kTonic, kDominant, kRelative, kSubdominant},
    {kRelative, kSubdominant, kTonic, kDominant},
}};

// Equal-power crossfades between neighbouring chords, periodic over the loop: `u` runs 0..count.
float ChordLevel(int chord, int count, double u, double crossfade) {
    // A lone chord has no neighbour to fade against, so it holds its level across the join.
    if (count == 1) return 1;
    // The position is wrapped to start half a crossfade before the chord, so the first chord's
    // fade-in is found at the loop's end. With 3 chords, a crossfade of 0.5 and u = 2.9, chord 0
    // gets v = -0.1 and level 0.45 while chord 2 gets 0.89; their squares sum to 1.
    double v = u - chord;
    while (v < -crossfade / 2) v += count;
    while (v >= count - crossfade / 2) v -= count;
    if (v < crossfade / 2) return static_cast<float>(std::sin(kPi / 2 * (v + crossfade / 2) / crossfade));
    if (v < 1 - crossfade / 2) return 1;
    if (v < 1 + crossfade / 2)
        return static_cast<float>(std::cos(kPi / 2 * (v - (1 - crossfade / 2)) / crossfade));
    return 0;
}

}  // namespace

// Holds all that must survive between slices. Until `clip` is set, the state between calls to Make
// is a chosen note with at least one frame still to sound.
struct AmbientLoopMaker::State {
    explicit State(const AmbientParams& params)
        : p(params),
          c(Prepare(p, 6.f, 0.5f, 60.f)),
          noise(p.seed),
          sr(c.sampleRate),
          loopSeconds(c.frames / sr),
          count(std::clamp(p.chords, 1, 4)),
          progression(kProgressions[p.seed % kProgressions.size()]),
          second(0.25f * c.brightness),
          third(0.1f * c.brightness),
          mix(static_cast<size_t>(c.frames), 0.0) {}

    // Whole cycles per pass for every oscillator, so the last sample leads into the first.
    double WholeCycles(double frequency) const {
        // Rounds to the loop's own frequency grid, with one cycle as the least. In a 6 s loop
        // 73.37 Hz makes 440.22 cycles, so it becomes 440 / 6, about 73.33 Hz.
        return std::max(1.0, std::round(frequency * loopSeconds)) / loopSeconds;
    }

    // Moves to the next note that sounds, or to the end; true while there is one.
    bool NextNote() {
        for (;;) {
            // The first call must stay on note 0, which `started` arranges; later calls step on,
            // including past notes skipped below.
            if (started) ++note;
            started = true;
            if (note >= progression[chord].size()) {
                note = 0;
                ++chord;
            }
            // This check guards the table lookup after it, as `count` may equal the number of
            // chords in a row. After a false answer the clip gets made, and Make does not come
            // back here.
            if (chord >= count) return false;
            frequency = WholeCycles(c.frequency * progression[chord][note]);
            // Sound adds a third harmonic, so the test is on three times the note: at 44100, notes
            // from 6615 Hz up are left out. They draw nothing from the noise.
            if (3 * frequency >= 0.45 * sr) continue;
            vibrato = WholeCycles(4.0 + 2.0 * (noise.Next() + 1) / 2);
            // The pitch swing in Hz is depth times vibrato, so dividing by the rate keeps it at
            // 0.003 of the note: 440 Hz moves 1.32 Hz either way however fast the vibrato is.
            depth = 0.003 * frequency / vibrato;  // about five cents of pitch wobble
            vibratoPhase = kTwoPi * (noise.Next() + 1) / 2;
            level = note == 0 ? 0.7 : 0.6;
            frame = 0;
            return true;
        }
    }

    // Adds frames [frame, end) of the current note into the mix.
    void Sound(int end) {
        for (int i = frame; i < end; ++i) {
            // Converts the frame into chord units: with 3 chords in 6 s, the frame at 5.8 s is u =
            // 2.9.
            double u = static_cast<double>(i) * count / c.frames;
            float chordLevel = ChordLevel(chord, count, u, 0.5);
            if (chordLevel <= 0) continue;
            double t = i / sr;
            // Starting every oscillator at phase zero puts the first sample (and so the loop's join)
            // at silence.
            double theta = kTwoPi * frequency * t +
                           depth * (std::sin(kTwoPi * vibrato * t + vibratoPhase) - std::sin(vibratoPhase));
            // One sine and cosine give all three harmonics: 2 * s * co is the sine of the doubled
            // angle and 3s - 4s^3 that of the tripled one. Everything derives from the frame
            // index, with no phase carried over, so the slice sizes cannot alter the result.
            double s = std::sin(theta), co = std::cos(theta);
            mix[static_cast<size_t>(i)] +=
                chordLevel * level * (s + second * 2 * s * co + third * (3 * s - 4 * s * s * s));
        }
        frame = end;
    }

    // Unlike the one-shots, the loop gets no fade window, which would be heard as a dip at each
    // repeat. Subtracting the mean shifts all samples alike and leaves the join intact.
    ClipPtr Finish() {
        double mean = 0;
        for (double m : mix) mean += m;
        mean /= c.frames;
        std::vector<float> samples(static_cast<size_t>(c.frames));
        for (int i = 0; i < c.frames; ++i)
            samples[static_cast<size_t>(i)] = static_cast<float>(mix[static_cast<size_t>(i)] - mean);
        Normalize(samples, c.peak);
        return MakeClip(p.name, "ambient", std::move(samples), c.sampleRate);
    }

    // Members initialise in this order, and later ones read earlier ones: c needs p, loopSeconds
    // needs c and sr, and mix needs c.
    AmbientParams p;
    Common c;
    Noise noise;
    double sr;
    double loopSeconds;
    int count;
    const std::array<Chord, 4>& progression;
    float second, third;
    std::vector<double> mix;
    // Where the making stands: the note being sounded and its next frame.
    int chord = 0;
    size_t note = 0;
    bool started = false;
    int frame = 0;
    double frequency = 0, vibrato = 0, depth = 0, vibratoPhase = 0, level = 0;
    ClipPtr clip;
};

AmbientLoopMaker::AmbientLoopMaker(const AmbientParams& params) : state_(std::make_unique<State>(params)) {
    // If no note can sound, a silent clip is finished right here. A root at 0.35 of the sample
    // rate does this: even the lowest ratio, 0.5, gives a third harmonic at 0.525 of the rate.
    if (!state_->NextNote()) state_->clip = state_->Finish();
}

// These are defaulted here because unique_ptr needs the complete State to delete it. A moved-from
// maker has no state, so neither Make nor Clip may be called on it.
AmbientLoopMaker::~AmbientLoopMaker() = default;
AmbientLoopMaker::AmbientLoopMaker(AmbientLoopMaker&&) noexcept = default;
AmbientLoopMaker& AmbientLoopMaker::operator=(AmbientLoopMaker&&) noexcept = default;

// The budget counts frames per note, not frames of the loop: 12 notes of 264600 frames need
// 3175200. Leftover budget flows into the next note. The closing Finish pass is not counted, and
// calls after it just answer true.
bool AmbientLoopMaker::Make(std::int64_t samples) {
    State& s = *state_;
    while (!s.clip && samples > 0) {
        const std::int64_t left = s.c.frames - s.frame;
        // Comparing in 64 bits first means the cast to int only sees a budget smaller than the
        // frames left.
        const int end = samples >= left ? s.c.frames : s.frame + static_cast<int>(samples);
        samples -= end - s.frame;
        s.Sound(end);
        if (s.frame == s.c.frames && !s.NextNote()) s.clip = s.Finish();
    }
    return s.clip != nullptr;
}

ClipPtr AmbientLoopMaker::Clip() const {
    return state_->clip;
}

ClipPtr Synth::AmbientLoop(const AmbientParams& p) {
    AmbientLoopMaker maker(p);
    // The largest possible loop, 60 s at 192000 with 16 notes, needs about 184 million samples, so
    // a single call with this budget always completes the clip.
    maker.Make(std::numeric_limits<std::int64_t>::max());
    return maker.Clip();
}

}  // namespace engine
