/*
 * Checks the mixer and its sources, the synthesised clips and the WAV writer without an audio
 * device. Mixer tests play clips with known samples, render a number of frames into a buffer and
 * compare the values: a ramp shows where playback stood, a constant shows the gain. The Advance
 * tests run two mixers side by side, one mixing and one only advancing, and demand the same voice
 * positions. Synth tests go through one table of cases, and WAV tests write to the temporary
 * folder and read the bytes back. Each test builds the mixers and clips it needs, so none depends
 * on another.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/mixer.h"
#include "engine/audio/synth.h"
#include "engine/audio/wav.h"
#include "engine/core/log.h"

using engine::AudioClip;
using engine::AudioSource;
using engine::ClipPtr;
using engine::Mixer;
using engine::Synth;

namespace {

// Sample i holds i * scale, so the output tells exactly where playback was.
ClipPtr Ramp(int frames, float scale = 1.f / 10000, int sampleRate = 44100) {
    // With the default scale sample 250 is 0.025. The small scale keeps sums of several ramps low,
    // away from the levels where the limiter bends the output.
    std::vector<float> samples(frames);
    for (int i = 0; i < frames; ++i) samples[i] = static_cast<float>(i) * scale;
    return std::make_shared<const AudioClip>("ramp", std::move(samples), sampleRate);
}

// Its output is the value times the gains in force, whatever the position, so these clips suit
// tests of volume, fades and voice counts.
ClipPtr Constant(int frames, float value) {
    return std::make_shared<const AudioClip>("constant", std::vector<float>(frames, value));
}

float Left(const std::vector<float>& buffer, int frame) {
    // The buffer holds left and right by turns: frame 3 has its left sample at index 6 and its
    // right one at 7.
    return buffer[2 * frame];
}

double OnlyVoicePosition(const Mixer& mixer) {
    auto voices = mixer.Voices();
    // An EXPECT, because the ASSERT macros cannot be used in a function that returns a value. The
    // check for an empty list below keeps a failure from indexing past the end.
    EXPECT_EQ(voices.size(), 1u);
    return voices.empty() ? -1 : voices[0].position;
}

}  // namespace

// ---------------------------------------------------------------- mixer and sources

TEST(AudioMixer, PitchChangeBendsEveryClipStillPlayingOnTheSource) {
    Mixer mixer;
    AudioSource source = mixer.CreateSource();
    AudioSource other = mixer.CreateSource();
    ClipPtr ramp = Ramp(4000);
    source.PlayOneShot(ramp);
    source.PlayOneShot(ramp);
    other.PlayOneShot(ramp);

    auto first = mixer.RenderToBuffer(100);
    // Three voices stand on frame i of the same ramp, so their sum is three times its sample.
    for (int i = 0; i < 100; ++i) ASSERT_NEAR(Left(first, i), 3 * i / 10000.f, 1e-6f) << i;

    source.SetPitch(2);
    auto second = mixer.RenderToBuffer(100);
    // Both voices of the source now move two frames per output frame; the other source's voice one.
    for (int k = 0; k < 100; ++k) {
        // At k = 10 the two bent voices stand at 100 + 20 = 120 and the other one at 110, so the
        // sum is 350 / 10000 = 0.035.
        float expected = (2 * (100 + 2 * k) + (100 + k)) / 10000.f;
        ASSERT_NEAR(Left(second, k), expected, 1e-6f) << k;
    }
    auto voices = mixer.Voices();
    ASSERT_EQ(voices.size(), 3u);
    // 100 frames at one step and 100 at two make 300; the untouched source stands at 200. The
    // voices are listed in the order they were started.
    EXPECT_DOUBLE_EQ(voices[0].position, 300);
    EXPECT_DOUBLE_EQ(voices[1].position, 300);
    EXPECT_DOUBLE_EQ(voices[2].position, 200);
}

TEST(AudioMixer, ResamplesByLinearInterpolation) {
    struct Case {
        int clipRate;
        float pitch;
        double step;
    };
    // The step is pitch times clip rate over the mixer's 44100: 88200 at pitch 0.75 moves 1.5 clip
    // frames per output frame. After 200 frames that voice stands at 300, well inside the 2000
    // frames of the clip.
    const Case cases[] = {{22050, 1, 0.5}, {44100, 0.25f, 0.25}, {88200, 0.75f, 1.5}, {44100, 1.5f, 1.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "clip rate " << c.clipRate << ", pitch " << c.pitch);
        Mixer mixer;
        AudioSource source = mixer.CreateSource();
        source.SetPitch(c.pitch);
        source.PlayOneShot(Ramp(2000, 1.f / 10000, c.clipRate));
        auto out = mixer.RenderToBuffer(200);
        // A ramp interpolated linearly stays a ramp, at fractional positions too.
        for (int i = 0; i < 200; ++i) ASSERT_NEAR(Left(out, i), i * c.step / 10000, 1e-6) << i;
        EXPECT_DOUBLE_EQ(OnlyVoicePosition(mixer), 200 * c.step);
    }
}

TEST(AudioMixer, OverlappingOneShotsSumIntoBothChannels) {
    Mixer mixer;
    AudioSource source = mixer.CreateSource();
    source.PlayOneShot(Constant(500, 0.1f));
    source.PlayOneShot(Constant(300, 0.2f));
    EXPECT_EQ(mixer.ActiveVoiceCount(), 2);
    auto out = mixer.RenderToBuffer(400);
    EXPECT_NEAR(out[0], 0.3f, 1e-6f);
    EXPECT_NEAR(out[1], 0.3f, 1e-6f);
    // Frame 299 is the last one of the 300-frame clip, so both clips still sound there, and one
    // frame later only the longer one does.
    EXPECT_NEAR(Left(out, 299), 0.3f, 1e-6f);
    EXPECT_NEAR(Left(out, 300), 0.1f, 1e-6f);  // the shorter one has ended
    EXPECT_EQ(mixer.ActiveVoiceCount(), 1);
}

TEST(AudioMixer, SourceVolumeScaleAndMasterMultiply) {
    struct Case {
        float sourceVolume, volumeScale, master, expected;
    };
    // The three factors multiply: 0.4 x 0.5 x 0.5 x 0.5 = 0.05. A source volume of 2 counts as 1
    // and gives the plain 0.4.
    const Case cases[] = {
        {1, 1, 1, 0.4f},           {0.5f, 1, 1, 0.2f}, {1, 0.25f, 1, 0.1f}, {1, 1, 0.5f, 0.2f},
        {0.5f, 0.5f, 0.5f, 0.05f}, {0, 1, 1, 0},       {2, 1, 1, 0.4f},  // volume clamps to 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sourceVolume << " x " << c.volumeScale << " x " << c.master);
        Mixer mixer;
        // Volumes are set before the clip starts, so there is no glide to wait for and frame 0
        // already has the full expected level.
        mixer.SetMasterVolume(c.master);
        AudioSource source = mixer.CreateSource();
        source.SetVolume(c.sourceVolume);
        source.PlayOneShot(Constant(1000, 0.4f), c.volumeScale);
        auto out = mixer.RenderToBuffer(500);
        EXPECT_NEAR(Left(out, 0), c.expected, 1e-6f);
        EXPECT_NEAR(Left(out, 499), c.expected, 1e-6f);
    }
}

TEST(AudioMixer, VolumeChangeOnAPlayingVoiceGlidesInsteadOfJumping) {
    Mixer mixer;
    AudioSource source = mixer.CreateSource();
    source.PlayOneShot(Constant(44100, 0.5f));
    // The voice must already be sounding, because a volume set before the start applies at once.
    mixer.RenderToBuffer(100);
    source.SetVolume(0);
    auto out = mixer.RenderToBuffer(1000);
    // A cut from 0.5 to 0 would be one step of 0.5. The limit of 0.01 forces the change to spread
    // over at least 50 frames.
    for (int i = 1; i < 1000; ++i) ASSERT_LE(std::fabs(Left(out, i) - Left(out, i - 1)), 0.01f) << i;
    EXPECT_GT(Left(out, 0), 0.45f);
    // An exact comparison: the glide has to land on its target, not just come near it.
    EXPECT_EQ(Left(out, 999), 0);  // settled within a few milliseconds
}

TEST(AudioMixer, OneShotEndsAndIsRemoved) {
    Mixer mixer;
    AudioSource source = mixer.CreateSource();
    source.PlayOneShot(Constant(1000, 0.3f));
    // One frame short of the end, so the voice still counts as playing with a single frame left.
    mixer.RenderToBuffer(999);
    EXPECT_EQ(mixer.ActiveVoiceCount(), 1);
    EXPECT_TRUE(source.IsPlaying());
    auto tail = mixer.RenderToBuffer(10);
    // The first frame of the tail is the clip's last; silence follows within the same buffer, and
    // the voice is gone after it.
    EXPECT_NEAR(Left(tail, 0), 0.3f, 1e-6f);
    EXPECT_EQ(Left(tail, 1), 0);
    EXPECT_EQ(mixer.ActiveVoiceCount(), 0);
    EXPECT_TRUE(mixer.Voices().empty());
    EXPECT_FALSE(source.IsPlaying());
}

TEST(AudioMixer, LoopingClipKeepsPlayingAndWraps) {
    Mixer mixer;
    AudioSource music = mixer.CreateSource();
    music.Play(Ramp(100));
    auto out = mixer.RenderToBuffer(1050);
    EXPECT_EQ(mixer.ActiveVoiceCount(), 1);
    EXPECT_TRUE(music.IsPlaying());
    // 1050 frames over a clip of 100 are ten full rounds and 50 frames.
    EXPECT_DOUBLE_EQ(OnlyVoicePosition(mixer), 50);
    // Past the fade-in the output repeats the clip exactly, seam included.
    for (int i = 500; i < 1050; ++i) ASSERT_NEAR(Left(out, i), (i % 100) / 10000.f, 1e-6f) << i;
}

TEST(AudioMixer, PlayReplacesTheSourcesMusicButLeavesItsOneShots) {
    Mixer mixer;
    AudioSource source = mixer.CreateSource();
    ClipPtr first = Constant(100, 0.2f), second = Constant(100, 0.3f), shot = Constant(44100, 0.1f);
    source.Play(first);
    source.PlayOneShot(shot);
    // Lets the fade-in of the first music finish, so that the switch starts from a settled 0.3.
    mixer.RenderToBuffer(500);
    source.Play(second);
    // The replaced music is still fading out but no longer counts as active: what counts is the
    // one-shot and the new music.
    EXPECT_EQ(mixer.ActiveVoiceCount(), 2);
    auto out = mixer.RenderToBuffer(1000);
    auto voices = mixer.Voices();
    ASSERT_EQ(voices.size(), 2u);
    // The one-shot is older than the second music and so comes first. The first music has finished
    // its fade and left the list.
    EXPECT_EQ(voices[0].clip, shot);
    EXPECT_EQ(voices[1].clip, second);
    // The one-shot's 0.1 and the new music's 0.3.
    EXPECT_NEAR(Left(out, 999), 0.4f, 1e-6f);
    // The switch crossfades: no step bigger than the glide allows.
    for (int i = 1; i < 1000; ++i) ASSERT_LE(std::fabs(Left(out, i) - Left(out, i - 1)), 0.01f) << i;
}

TEST(AudioMixer, StopFadesOutEveryVoiceOfTheSourceOnly) {
    Mixer mixer;
    AudioSource source = mixer.CreateSource();
    AudioSource other = mixer.CreateSource();
    source.Play(Constant(100, 0.2f));
    source.PlayOneShot(Constant(44100, 0.2f));
    other.PlayOneShot(Constant(44100, 0.1f));
    mixer.RenderToBuffer(500);
    source.Stop();
    // Stop shows at once in IsPlaying and in the active count, although the stopped voices still
    // sound while they fade.
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_TRUE(other.IsPlaying());
    EXPECT_EQ(mixer.ActiveVoiceCount(), 1);
    auto out = mixer.RenderToBuffer(1000);
    // Before the stop the sum was 0.2 + 0.2 + 0.1 = 0.5. A cut would drop the first frame straight
    // to the other source's 0.1.
    EXPECT_GT(Left(out, 0), 0.3f);  // a fade, not a cut
    EXPECT_NEAR(Left(out, 999), 0.1f, 1e-6f);
    EXPECT_EQ(mixer.Voices().size(), 1u);
}

TEST(AudioMixer, DestroyedSourceStopsItsVoices) {
    Mixer mixer;
    AudioSource survivor = mixer.CreateSource();
    survivor.PlayOneShot(Constant(44100, 0.1f));
    {
        AudioSource doomed = mixer.CreateSource();
        doomed.SetPitch(2);
        doomed.Play(Constant(100, 0.3f));
        doomed.PlayOneShot(Constant(44100, 0.3f));
        // Both voices must be sounding when the source goes out of scope, so that there is
        // something to fade.
        mixer.RenderToBuffer(200);
    }
    EXPECT_EQ(mixer.ActiveVoiceCount(), 1);
    // A new source may take the freed slot; the fading voices must not pick up its settings.
    AudioSource newcomer = mixer.CreateSource();
    // Were this volume applied to the surviving source's voice, the level checked below would be 0
    // and not 0.1.
    newcomer.SetVolume(0);
    auto out = mixer.RenderToBuffer(1000);
    EXPECT_NEAR(Left(out, 999), 0.1f, 1e-6f);
    EXPECT_EQ(mixer.Voices().size(), 1u);
    EXPECT_FALSE(newcomer.IsPlaying());
}

TEST(AudioMixer, CopiedSourceIsIndependentAndMovedSourceKeepsPlaying) {
    Mixer mixer;
    AudioSource original = mixer.CreateSource();
    original.SetPitch(1.5f);
    original.SetVolume(0.5f);
    original.PlayOneShot(Constant(44100, 0.2f));

    // A copy takes over pitch and volume but no voices, so it is silent and stopping it leaves the
    // original playing.
    AudioSource copy = original;
    EXPECT_FLOAT_EQ(copy.Pitch(), 1.5f);
    EXPECT_FLOAT_EQ(copy.Volume(), 0.5f);
    EXPECT_FALSE(copy.IsPlaying());
    copy.Stop();
    EXPECT_TRUE(original.IsPlaying());

    // A move hands the voices over too, and later changes through the new object reach them.
    AudioSource moved = std::move(original);
    EXPECT_TRUE(moved.IsPlaying());
    moved.SetPitch(1);
    EXPECT_EQ(mixer.ActiveVoiceCount(), 1);
    copy = moved;  // the old copy is released, the new one starts silent
    EXPECT_EQ(mixer.ActiveVoiceCount(), 1);
}

TEST(AudioMixer, OverlappingLoudVoicesBendTowardFullScaleInsteadOfClipping) {
    Mixer mixer;
    AudioSource source = mixer.CreateSource();
    float previousPeak = 0;
    for (int voices = 1; voices <= 12; ++voices) {
        // Earlier voices are still sounding, as twelve rounds of 64 frames use up only 768 of
        // their 44100. The plain sum would grow by 0.6 a round, up to 7.2.
        source.PlayOneShot(Constant(44100, 0.6f));
        auto out = mixer.RenderToBuffer(64);
        float peak = *std::max_element(out.begin(), out.end());
        SCOPED_TRACE(testing::Message() << voices << " voices");
        EXPECT_LE(peak, 1.f);
        EXPECT_GE(peak, previousPeak);  // louder, never folded back
        if (voices == 1) {
            EXPECT_FLOAT_EQ(peak, 0.6f);  // a single clip passes untouched
        }
        // A hard clip would sit flat at 1 from two voices on; the limiter still tells them apart.
        if (voices <= 3) {
            // Only the first three rounds must be strictly louder. Further up the curve is so flat
            // that neighbouring peaks may round to the same float, so there the test above accepts
            // equality.
            EXPECT_GT(peak, previousPeak);
            EXPECT_LT(peak, 1.f);
        }
        previousPeak = peak;
    }
    EXPECT_GT(previousPeak, 0.95f);
}

TEST(AudioMixer, FullMixerGivesTheOldestOneShotsPlaceToNewOnes) {
    // Room for four voices in all: the music and three one-shots. Six shots are played, so shots 0
    // to 2 have to make way and 3 to 5 remain.
    Mixer mixer(44100, 4);
    AudioSource source = mixer.CreateSource();
    source.Play(Constant(100, 0.1f));
    std::vector<ClipPtr> shots;
    for (int i = 0; i < 6; ++i) {
        shots.push_back(Constant(44100, 0.01f));
        source.PlayOneShot(shots.back());
    }
    auto voices = mixer.Voices();
    ASSERT_EQ(voices.size(), 4u);
    EXPECT_TRUE(voices[0].loop);  // the music keeps its voice
    EXPECT_EQ(voices[1].clip, shots[3]);
    EXPECT_EQ(voices[3].clip, shots[5]);
}

// A run nobody hears advances the voices instead of mixing them: every voice must stand where
// mixing would have left it, whatever it was doing (fading in, looping, pitched, stopped, ending).
TEST(AudioMixer, AdvanceMovesEveryVoiceExactlyAsMixingWould) {
    struct Step {
        const char* what;
        std::function<void(AudioSource&, AudioSource&)> change;
    };
    // Each source has a twin in the other mixer, and both twins get the same calls in the same
    // order. That is what lets the voices be compared by index.
    Mixer mixed, advanced;
    AudioSource a1 = mixed.CreateSource(), b1 = mixed.CreateSource();
    AudioSource a2 = advanced.CreateSource(), b2 = advanced.CreateSource();
    // The steps build on one another: a pitch or volume set in one stays in force for those after
    // it.
    const std::vector<Step> steps = {
        {"one-shot and music",
         [](AudioSource& a, AudioSource& b) {
             a.PlayOneShot(Ramp(2000));
             b.Play(Ramp(1500));
         }},
        {"pitched", [](AudioSource& a, AudioSource&) { a.SetPitch(1.37f); }},
        {"a clip at another rate",
         [](AudioSource& a, AudioSource&) { a.PlayOneShot(Ramp(900, 1e-4f, 22050)); }},
        {"quieter", [](AudioSource&, AudioSource& b) { b.SetVolume(0.4f); }},
        {"pitch back", [](AudioSource& a, AudioSource&) { a.SetPitch(1); }},
        {"stopped", [](AudioSource&, AudioSource& b) { b.Stop(); }},
        {"nothing new", [](AudioSource&, AudioSource&) {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change(a1, b1);
        step.change(a2, b2);
        // The chunks add up to 2270 frames per step, so in the first step the 2000-frame one-shot
        // ends and the 1500-frame music wraps. The single frame checks the smallest advance.
        for (int chunk : {735, 1, 300, 1234}) {
            mixed.RenderToBuffer(chunk);
            advanced.Advance(chunk);
            auto m = mixed.Voices(), v = advanced.Voices();
            ASSERT_EQ(m.size(), v.size());
            for (size_t i = 0; i < m.size(); ++i) {
                // Exact equality of doubles, not a tolerance: a small difference would grow over a
                // long advance.
                EXPECT_EQ(m[i].position, v[i].position) << i;
                EXPECT_EQ(m[i].releasing, v[i].releasing) << i;
            }
            EXPECT_EQ(a1.IsPlaying(), a2.IsPlaying());
            EXPECT_EQ(b1.IsPlaying(), b2.IsPlaying());
        }
    }
    EXPECT_EQ(mixed.Voices().size(), advanced.Voices().size());
}

// Long runs at bent pitches, across many binades of the position and to the clip's end: the advance
// takes the additions in bulk, and must still land bit for bit where mixing does.
TEST(AudioMixer, AdvanceAtABentPitchLandsWhereEveryAdditionWould) {
    // A clip at another rate than the mixer's makes steps that are no short binary fractions, and
    // their sums round.
    for (auto [pitch, rate] : std::vector<std::pair<float, int>>{{0.5f, 44100},
                                                                 {1.0594631f, 44100},
                                                                 {1.37f, 44100},
                                                                 {2.0f, 44100},
                                                                 {0.001f, 44100},
                                                                 {1.0f, 48000},
                                                                 {1.0f, 44100},
                                                                 {0.7937f, 48000},
                                                                 {1.5f, 32000},
                                                                 {3.3f, 22050}}) {
        SCOPED_TRACE(testing::Message() << pitch << " at " << rate);
        // The small scale keeps the peak of 300000 samples at 0.3.
        const ClipPtr clip = Ramp(300000, 1e-6f, rate);
        Mixer mixed, advanced;
        AudioSource a = mixed.CreateSource(), b = advanced.CreateSource();
        a.SetPitch(pitch);
        b.SetPitch(pitch);
        a.PlayOneShot(clip);
        b.PlayOneShot(clip);
        // Ends when both voices have ended, or after 200 chunks, about 406000 frames. Slow cases
        // stop at that limit: at pitch 0.001 the voice has come only some 406 frames into the
        // clip.
        for (int chunk = 0; chunk < 200 && (a.IsPlaying() || b.IsPlaying()); ++chunk) {
            // The clip's own pitch again after a bend: whole steps from a position between samples.
            if (chunk == 2 && pitch == 1.37f) {
                a.SetPitch(1);
                b.SetPitch(1);
            }
            // Chunk lengths differ from round to round, so the boundaries do not fall on a regular
            // grid of positions.
            const int frames = chunk % 3 == 0 ? 4410 : 735 + chunk;
            mixed.RenderToBuffer(frames);
            advanced.Advance(frames);
            auto m = mixed.Voices(), v = advanced.Voices();
            ASSERT_EQ(m.size(), v.size()) << chunk;
            if (!m.empty()) {
                // Guarded by the check for an empty list, because the voice is removed once the
                // clip has ended.
                ASSERT_EQ(m[0].position, v[0].position) << chunk;
            }
        }
    }
}

// While the output repeats itself, the loop the mixer names is what Mix makes, frame for frame, and
// stays so across an Advance; anything that changes the output names none. At the clip's own rate and
// at half of it (the music's), where every other frame lies between two samples.
TEST(AudioMixer, SteadyLoopIsWhatMixingMakesUntilSomethingChanges) {
    std::vector<float> samples(1000);
    // The period of the sine does not divide the 1000 samples, so the loop has a jump at its seam
    // and a wrong wrap shows up in the values.
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = 0.99f * std::sin(0.07f * static_cast<float>(i));
    const ClipPtr loop = std::make_shared<const AudioClip>("loop", samples);
    {
        Mixer silent;
        silent.SetMasterVolume(0.9f);
        ASSERT_TRUE(silent.Steady()) << "nothing plays: silence";
        // Silence is a loop too, of one zero frame.
        EXPECT_EQ(silent.Steady()->Frames(), std::vector<float>{0.f});
    }
    for (int rate : {44100, 22050}) {
        SCOPED_TRACE(rate);
        const ClipPtr clip = std::make_shared<const AudioClip>("loop", samples, rate);
        // The loop's length in output frames: 1000 for a clip at 44100, and 2000 at 22050, where
        // each clip frame lasts two output frames.
        const std::int64_t size = 1000 * (44100 / rate);
        Mixer mixer;
        mixer.SetMasterVolume(0.9f);
        AudioSource music = mixer.CreateSource();
        music.SetVolume(0.95f);  // loud enough for the limiter to bend the peaks
        music.Play(clip, true);
        EXPECT_FALSE(mixer.Steady()) << "fading in";
        // Enough frames to get past the fade-in, and an odd number, so that the loop is entered
        // away from its start and, at half rate, between two samples.
        mixer.RenderToBuffer(701);
        auto steady = mixer.Steady();
        ASSERT_TRUE(steady);
        EXPECT_EQ(steady->start, 701 % size);
        EXPECT_EQ(steady->Size(), size);
        const std::vector<float> frames = steady->Frames();
        // Across the loop's end, then after moving on without mixing, twice.
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            const std::vector<float> mixed = mixer.RenderToBuffer(2345);
            for (int k = 0; k < 2345; ++k) {
                // The loop is stored from the clip's beginning and start says where the mixer
                // stands in it. For size 1000, start 701 and k = 300 the index is 1001 % 1000 = 1.
                const float expected = frames[static_cast<size_t>((steady->start + k) % size)];
                ASSERT_EQ(mixed[2 * k], expected) << k;
                ASSERT_EQ(mixed[2 * k + 1], expected) << k;
            }
            auto again = mixer.Steady();
            ASSERT_TRUE(again);
            EXPECT_TRUE(again->SameLoop(*steady));
            // From 701, mixing 2345 frames leads to 3046, which is 46 in a loop of 1000 and 1046
            // in one of 2000.
            EXPECT_EQ(again->start, (steady->start + 2345) % size);
            mixer.Advance(12345);
            steady = mixer.Steady();
            ASSERT_TRUE(steady);
            // Advance moves the start in the same way as mixing: 46 + 12345 = 12391, which is 391
            // in the loop of 1000.
            EXPECT_EQ(steady->start, (again->start + 12345) % size);
        }
        // Once a glide is over, the loop at the new level.
        music.SetVolume(0.5f);
        // Asked before any rendering: a glide that has been set but not begun already rules out a
        // steady loop.
        EXPECT_FALSE(mixer.Steady());
        mixer.RenderToBuffer(1000);
        auto quieter = mixer.Steady();
        ASSERT_TRUE(quieter);
        EXPECT_FALSE(quieter->SameLoop(*steady));
        // The gain here is the source's volume alone; the master volume of 0.9 is not multiplied
        // in.
        EXPECT_EQ(quieter->gain, 0.5f);
    }

    struct Change {
        const char* what;
        std::function<void(Mixer&, AudioSource&)> make;
    };
    const std::vector<Change> changes = {
        {"a one-shot on top", [&](Mixer&, AudioSource& s) { s.PlayOneShot(Ramp(300)); }},
        {"a bent pitch", [](Mixer&, AudioSource& s) { s.SetPitch(1.37f); }},
        {"a new volume gliding", [](Mixer&, AudioSource& s) { s.SetVolume(0.3f); }},
        {"the master gliding", [](Mixer& m, AudioSource&) { m.SetMasterVolume(0.2f); }},
        {"stopped, fading out", [](Mixer&, AudioSource& s) { s.Stop(); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        // A fresh mixer for each change, so that no change is judged on top of an earlier one.
        Mixer other;
        AudioSource source = other.CreateSource();
        source.Play(loop, true);
        // Past the fade-in, as the next check needs a steady loop before the change can end it.
        other.RenderToBuffer(500);
        ASSERT_TRUE(other.Steady());
        change.make(other, source);
        EXPECT_FALSE(other.Steady());
    }
}

TEST(AudioMixer, BadInputPlaysNothingAndDoesNotCrash) {
    Mixer mixer;
    AudioSource source = mixer.CreateSource();
    source.PlayOneShot(nullptr);
    source.Play(nullptr);
    // A clip without samples starts no voice, just like a null one.
    source.PlayOneShot(std::make_shared<const AudioClip>("empty", std::vector<float>{}));
    EXPECT_EQ(mixer.ActiveVoiceCount(), 0);

    source.SetPitch(std::numeric_limits<float>::quiet_NaN());
    source.SetVolume(std::numeric_limits<float>::infinity());
    source.SetPitch(-3);
    // The negative pitch ends at 0 and the infinite volume at 1; a pitch of 100 further down stops
    // at kMaxPitch.
    EXPECT_FLOAT_EQ(source.Pitch(), 0);
    EXPECT_FLOAT_EQ(source.Volume(), 1);
    source.SetPitch(100);
    EXPECT_FLOAT_EQ(source.Pitch(), AudioSource::kMaxPitch);
    // A NaN scale must not reach the output: the render below checks each sample for being finite.
    source.PlayOneShot(Constant(10, 0.1f), std::numeric_limits<float>::quiet_NaN());
    mixer.SetMasterVolume(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(mixer.MasterVolume(), 1);

    // The clip puts bad data right when it is built: the negative rate becomes the default one and
    // the NaN sample becomes 0.
    auto clip = std::make_shared<const AudioClip>(
        "broken", std::vector<float>{0.1f, std::numeric_limits<float>::quiet_NaN(), 0.1f}, -5);
    EXPECT_EQ(clip->SampleRate(), AudioClip::kDefaultSampleRate);
    EXPECT_EQ(clip->Samples()[1], 0);

    // Neither a missing buffer nor a negative frame count may be written through or looped over.
    mixer.Mix(nullptr, 100);
    mixer.Mix(nullptr, -1);
    EXPECT_TRUE(mixer.RenderToBuffer(0).empty());
    for (float v : mixer.RenderToBuffer(100)) ASSERT_TRUE(std::isfinite(v));

    // A default-made source belongs to no mixer; calls on it do nothing and it reports that it is
    // not playing.
    AudioSource detached;
    detached.PlayOneShot(Constant(10, 0.1f));
    detached.SetPitch(2);
    EXPECT_FALSE(detached.IsPlaying());
    EXPECT_FALSE(detached.HasMixer());
}

TEST(AudioMixer, SourceOutlivingItsMixerIsHarmless) {
    // Declared outside the block so that the mixer is destroyed first. The calls that follow must
    // notice that and do nothing.
    AudioSource source;
    {
        Mixer mixer;
        source = mixer.CreateSource();
        source.PlayOneShot(Constant(100, 0.1f));
    }
    source.SetPitch(2);
    source.PlayOneShot(Constant(100, 0.1f));
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
}

// The audio thread mixes while the game thread plays, bends and drops sources: every sample stays in
// range and neither side stops or crashes. It does not prove the mutex covers every access (the
// address and undefined-behaviour sanitizers of the dev build do not see races).
TEST(AudioMixer, GameThreadAndAudioThreadShareTheMixer) {
    Mixer mixer(44100, 16);
    ClipPtr clip = Ramp(300);
    // Both flags are atomic because one thread writes what the other reads.
    std::atomic<bool> done{false};
    std::atomic<bool> inRange{true};
    std::thread audio([&] {
        std::vector<float> block(2 * 128);
        while (!done.load()) {
            mixer.Mix(block.data(), 128);
            for (float v : block) {
                // Written as a negated range test so that NaN is caught as well: each comparison
                // with NaN is false, and v < -1 || v > 1 would let it pass.
                if (!(v >= -1 && v <= 1)) inRange = false;
            }
        }
    });
    for (int i = 0; i < 2000; ++i) {
        // The source is destroyed at the end of each round, so the audio thread keeps meeting
        // voices whose source has just gone.
        AudioSource source = mixer.CreateSource();
        // Seven pitches from 0.5 to 2; the volumes below take five values from 0 to 1.
        source.SetPitch(0.5f + static_cast<float>(i % 7) * 0.25f);
        source.PlayOneShot(clip);
        if (i % 3 == 0) source.Play(clip);
        source.SetVolume(static_cast<float>(i % 5) / 4);
        mixer.SetMasterVolume(i % 2 ? 1.f : 0.5f);
        (void)mixer.ActiveVoiceCount();
    }
    // Must come before the join: the audio thread runs until it sees this flag, and join would
    // otherwise wait for ever.
    done = true;
    audio.join();
    EXPECT_TRUE(inRange.load());
}

// ---------------------------------------------------------------- synth

namespace {

// One synth sound to check. Make takes only the seed and the frequency, so one table serves the
// tests that vary them, while the other parameters are fixed in the lambda or left at their
// defaults.
struct SynthCase {
    const char* kind;
    std::function<ClipPtr(uint32_t seed, float frequency)> make;
    int expectedFrames;
    bool loops = false;  // a loop ends one step before its start, not at silence
};

// Expected frames are duration times sample rate: 0.3 seconds at 44100 make 13230. The low-rate
// pop has half the frames of the normal one because its rate is half.
std::vector<SynthCase> SynthCases() {
    return {
        {"click", [](uint32_t s, float f) { return Synth::Click({.frequency = f, .seed = s}); }, 1764},
        {"pop", [](uint32_t s, float f) { return Synth::Pop({.frequency = f, .seed = s}); }, 3528},
        {"bell", [](uint32_t s, float f) { return Synth::Bell({.frequency = f, .seed = s}); }, 26460},
        {"ambient", [](uint32_t s, float f) { return Synth::AmbientLoop({.frequency = f, .seed = s}); },
         264600, true},
        {"short bell",
         [](uint32_t s, float f) { return Synth::Bell({.frequency = f, .duration = 0.3f, .seed = s}); },
         13230},
        {"low-rate pop",
         [](uint32_t s, float f) { return Synth::Pop({.frequency = f, .seed = s, .sampleRate = 22050}); },
         1764},
        {"two-chord ambient",
         [](uint32_t s, float f) {
             return Synth::AmbientLoop({.frequency = f, .duration = 2, .seed = s, .chords = 2});
         },
         88200, true},
    };
}

float Peak(const std::vector<float>& s) {
    // Takes absolute values, so a clip whose deepest trough exceeds its highest crest is measured
    // by the trough.
    float peak = 0;
    for (float v : s) peak = std::max(peak, std::fabs(v));
    return peak;
}

}  // namespace

TEST(AudioSynth, ClipsHaveTheirLengthLevelAndCleanEnds) {
    for (const SynthCase& c : SynthCases()) {
        SCOPED_TRACE(c.kind);
        // Both ambient cases are found by the word in their kind and get a low 110; the others get
        // 440.
        ClipPtr clip =
            c.make(1, 0 + (std::string(c.kind).find("ambient") != std::string::npos ? 110.f : 440.f));
        const auto& s = clip->Samples();
        ASSERT_EQ(clip->FrameCount(), c.expectedFrames);
        float peak = Peak(s);
        EXPECT_GE(peak, 0.45f);
        EXPECT_LE(peak, 0.7f);
        // A clip that starts or ends away from zero would click, so the outermost samples must be
        // under 1% of the peak.
        EXPECT_LT(std::fabs(s.front()), 0.01f * peak);
        if (!c.loops) {
            EXPECT_LT(std::fabs(s.back()), 0.01f * peak);
        }
        double mean = 0;
        for (float v : s) mean += v;
        // The average must be almost zero: a constant offset would use up level and thump when the
        // clip starts or stops.
        EXPECT_LT(std::fabs(mean / s.size()), 1e-3 * peak);
        for (float v : s) ASSERT_TRUE(std::isfinite(v));
    }
}

TEST(AudioSynth, SameParametersGiveTheSameClipAndSeedsOrFrequenciesGiveVariants) {
    for (const SynthCase& c : SynthCases()) {
        SCOPED_TRACE(c.kind);
        // Plain auto copies the samples, so base does not depend on the temporary clip pointer,
        // which is gone after this line.
        auto base = c.make(1, 220)->Samples();
        EXPECT_EQ(c.make(1, 220)->Samples(), base);
        // Each variant differs from the base in one argument only, which shows that seed and
        // frequency both have an effect of their own.
        EXPECT_NE(c.make(2, 220)->Samples(), base);
        EXPECT_NE(c.make(1, 330)->Samples(), base);
    }
}

TEST(AudioSynth, AmbientLoopJoinsWithoutAStep) {
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        for (int chords : {1, 3, 4}) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << ", chords " << chords);
            ClipPtr loop = Synth::AmbientLoop({.duration = 3, .seed = seed, .chords = chords});
            const auto& s = loop->Samples();
            const size_t n = s.size();
            float largestStep = 0, largestBend = 0;
            for (size_t i = 1; i < n; ++i) largestStep = std::max(largestStep, std::fabs(s[i] - s[i - 1]));
            for (size_t i = 2; i < n; ++i) {
                // The second difference measures how sharply the line through three samples bends:
                // 0.1, 0.2, 0.4 gives 0.4 - 0.4 + 0.1 = 0.1. A kink at the seam can show here even
                // where the step is small.
                largestBend = std::max(largestBend, std::fabs(s[i] - 2 * s[i - 1] + s[i - 2]));
            }
            // Across the seam the signal moves and bends no more than anywhere inside the loop.
            EXPECT_LE(std::fabs(s[0] - s[n - 1]), largestStep * 1.01f);
            // Two triples of neighbours span the seam, the last two samples with the first and the
            // last with the first two; both are checked. The extra 1% leaves room for rounding.
            EXPECT_LE(std::fabs(s[0] - 2 * s[n - 1] + s[n - 2]), largestBend * 1.01f);
            EXPECT_LE(std::fabs(s[1] - 2 * s[0] + s[n - 1]), largestBend * 1.01f);
            // And it is a pad: no sample-to-sample jump a listener would hear as a click.
            EXPECT_LT(largestStep, 0.05f);
        }
    }
}

TEST(AudioSynth, AmbientLoopMadeInSlicesIsTheSameClip) {
    const engine::AmbientParams params{.frequency = 300, .duration = 2, .seed = 3, .chords = 3};
    const ClipPtr whole = Synth::AmbientLoop(params);
    // Slices that end mid-note, exactly on a note's end, and past the last note.
    for (std::int64_t slice : {std::int64_t{1000}, std::int64_t{48000}, std::int64_t{1} << 40}) {
        SCOPED_TRACE(testing::Message() << "slice " << slice);
        engine::AmbientLoopMaker maker(params);
        // Starts at one because the call that finishes the clip ends the loop without being
        // counted in it.
        int calls = 1;
        while (!maker.Make(slice)) {
            // An unfinished clip is not handed out: the maker gives null until Make has returned
            // true.
            EXPECT_EQ(maker.Clip(), nullptr);
            ++calls;
        }
        ASSERT_NE(maker.Clip(), nullptr);
        EXPECT_EQ(maker.Clip()->Samples(), whole->Samples());
        EXPECT_EQ(maker.Clip()->Name(), whole->Name());
        EXPECT_TRUE(maker.Make(slice)) << "stays finished";
        // Small slices must really spread the work; a maker that did it all in the first call
        // would pass the other checks.
        if (slice == 1000) {
            EXPECT_GT(calls, 10);
        }
    }
}

TEST(AudioSynth, OutOfRangeParametersAreClampedNotFatal) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each clip mixes several bad values, among them NaN, negative and far too large ones, and
    // must still come out as a usable sound.
    ClipPtr clips[] = {
        Synth::Click({.frequency = nan, .duration = -1, .brightness = 7, .peak = 5, .sampleRate = -1}),
        Synth::Pop({.frequency = 1e9f, .duration = nan}),
        Synth::Bell({.frequency = -5, .duration = 1e6f, .brightness = nan}),
        Synth::AmbientLoop({.duration = 0, .peak = nan, .chords = 99}),
    };
    for (const ClipPtr& clip : clips) {
        SCOPED_TRACE(clip->Name());
        ASSERT_GT(clip->FrameCount(), 0);
        // The bell asks for a million seconds, and the length is held to 60.
        EXPECT_LE(clip->Duration(), 60.f);
        float peak = Peak(clip->Samples());
        EXPECT_GT(peak, 0.f);
        // The click asks for a peak of 5; levels are held to 0.95, plus a little for rounding.
        EXPECT_LE(peak, 0.95f + 1e-6f);
        for (float v : clip->Samples()) ASSERT_TRUE(std::isfinite(v));
    }
}

// ---------------------------------------------------------------- wav

namespace {

std::vector<unsigned char> ReadAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// WAV numbers have their lowest byte first. The top byte is made unsigned before the shift,
// because a value of 128 or more shifted by 24 does not fit a signed int.
uint32_t U32(const std::vector<unsigned char>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
uint16_t U16(const std::vector<unsigned char>& b, size_t at) {
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}
int16_t S16(const std::vector<unsigned char>& b, size_t at) {
    // The cast brings back the sign: the bytes 01 80 read as 0x8001, which is -32767.
    return static_cast<int16_t>(U16(b, at));
}
std::string Tag(const std::vector<unsigned char>& b, size_t at) {
    return std::string(b.begin() + at, b.begin() + at + 4);
}

}  // namespace

TEST(AudioWav, HeaderAndSamplesReadBack) {
    struct Case {
        int channels, sampleRate;
    };
    for (Case c : {Case{2, 44100}, Case{1, 22050}}) {
        SCOPED_TRACE(testing::Message() << c.channels << " channels at " << c.sampleRate);
        std::string path = testing::TempDir() + "/audio_test_" + std::to_string(c.channels) + ".wav";
        // Six values and one left over that makes no whole frame for two channels.
        std::vector<float> samples{0.5f, -1.f, 2.f, -2.f, 0.f, std::numeric_limits<float>::quiet_NaN(),
                                   0.25f};
        ASSERT_TRUE(engine::WriteWav(path, samples, c.channels, c.sampleRate));
        auto b = ReadAll(path);
        // Whole frames only: seven values make three frames for two channels, so 12 bytes of data
        // and a file of 56; for one channel it is seven frames, 14 bytes and 58.
        const uint32_t frames = static_cast<uint32_t>(samples.size()) / c.channels;
        const uint32_t dataSize = frames * c.channels * 2;
        ASSERT_EQ(b.size(), 44 + dataSize);
        EXPECT_EQ(Tag(b, 0), "RIFF");
        // The RIFF size leaves out its own tag and size field, the first 8 of the 44 header bytes.
        EXPECT_EQ(U32(b, 4), 36 + dataSize);
        EXPECT_EQ(Tag(b, 8), "WAVE");
        EXPECT_EQ(Tag(b, 12), "fmt ");
        EXPECT_EQ(U32(b, 16), 16u);
        EXPECT_EQ(U16(b, 20), 1);
        EXPECT_EQ(U16(b, 22), c.channels);
        EXPECT_EQ(U32(b, 24), static_cast<uint32_t>(c.sampleRate));
        // Bytes per second at two bytes a sample: 44100 x 2 channels x 2 = 176400.
        EXPECT_EQ(U32(b, 28), static_cast<uint32_t>(c.sampleRate * c.channels * 2));
        EXPECT_EQ(U16(b, 32), c.channels * 2);
        EXPECT_EQ(U16(b, 34), 16);
        EXPECT_EQ(Tag(b, 36), "data");
        EXPECT_EQ(U32(b, 40), dataSize);
        // Values are held to -1..1 and scaled by 32767, then rounded: 0.5 gives 16383.5 and so
        // 16384, 0.25 gives 8192. Both 2 and -2 stop at the ends and NaN becomes 0. The last value
        // is reached only in the mono case.
        const int16_t expected[] = {16384, -32767, 32767, -32767, 0, 0, 8192};
        for (uint32_t i = 0; i < frames * c.channels; ++i) EXPECT_EQ(S16(b, 44 + 2 * i), expected[i]) << i;
        std::filesystem::remove(path);
    }
}

TEST(AudioWav, MixerRenderWritesAPlayableFile) {
    Mixer mixer;
    AudioSource source = mixer.CreateSource();
    source.PlayOneShot(Synth::Bell());
    auto rendered = mixer.RenderToBuffer(44100);
    std::string path = testing::TempDir() + "/audio_test_render.wav";
    ASSERT_TRUE(engine::WriteWav(path, rendered, 2, mixer.SampleRate()));
    auto b = ReadAll(path);
    // One second of stereo: 44100 frames of four bytes each behind the 44-byte header.
    EXPECT_EQ(b.size(), 44u + 44100u * 4u);
    // The left sample of frame 100, a little way into the bell, must not be silent.
    EXPECT_NE(S16(b, 44 + 4 * 100), 0);
    std::filesystem::remove(path);
}

TEST(AudioWav, RefusesWhatCannotBeWrittenWithAMessage) {
    struct Case {
        const char* what;
        std::string path;
        int channels, sampleRate;
        const char* message;
    };
    // Each case has one thing wrong with it, so the expected piece of the message shows that this
    // very cause was found.
    const Case cases[] = {
        {"missing folder", testing::TempDir() + "/no/such/dir/out.wav", 2, 44100, "cannot open"},
        {"no channels", testing::TempDir() + "/bad.wav", 0, 44100, "channel"},
        {"no rate", testing::TempDir() + "/bad.wav", 2, 0, "sample rate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Log::BeginCapture();
        EXPECT_FALSE(engine::WriteWav(c.path, {0.1f, 0.2f}, c.channels, c.sampleRate));
        // The message has to name the file as well as the reason.
        EXPECT_TRUE(engine::Log::Contains(c.path));
        EXPECT_TRUE(engine::Log::Contains(c.message));
        engine::Log::EndCapture();
    }
}
