/*
 * Checks the clip registry on its own and then the sounds the game synthesises. The registry maps
 * a name to one clip or a bank, either at once or through a promise fulfilled at the first
 * look-up, and configured clip names resolve through it. The synthesis tests render effects
 * through a mixer and measure the samples, and check that music made in the background ends up in
 * the same registry. That registry is shared by the whole process, so the registry tests remove
 * their own names.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/mixer.h"
#include "game/audio/audio_manager.h"
#include "game/audio/game_sounds.h"
#include "game/config/audio_configuration.h"
#include "game/config/clip_registry.h"
#include "game/flow/game_scene.h"
#include "spine_fixture.h"

using namespace game;

namespace {

float Peak(const std::vector<float>& samples) {
    float peak = 0;
    for (float s : samples) peak = std::max(peak, std::fabs(s));
    return peak;
}

TEST(ClipRegistry, NamesHoldOneClipOrABankAndUnknownNamesHoldNone) {
    auto a = std::make_shared<const engine::AudioClip>("RegistryTest_A", std::vector<float>(10, 0.f));
    auto b = std::make_shared<const engine::AudioClip>("RegistryTest_B", std::vector<float>(10, 0.f));
    ClipRegistry::Register(a);
    ClipRegistry::Register("RegistryTest_Bank", {a, nullptr, b});
    EXPECT_EQ(ClipRegistry::Find("RegistryTest_A"), (std::vector<engine::ClipPtr>{a}));
    EXPECT_EQ(ClipRegistry::Find("RegistryTest_Bank"), (std::vector<engine::ClipPtr>{a, b}))
        << "a null clip is left out";
    EXPECT_EQ(AudioClipRef{"RegistryTest_Bank"}.Get().size(), 2u) << "configuration names resolve here";
    EXPECT_TRUE(ClipRegistry::Find("RegistryTest_Missing").empty());

    ClipRegistry::Register("RegistryTest_A", {b});
    EXPECT_EQ(ClipRegistry::Find("RegistryTest_A"), (std::vector<engine::ClipPtr>{b})) << "replaced";
    ClipRegistry::Remove("RegistryTest_A");
    ClipRegistry::Remove("RegistryTest_Bank");
    EXPECT_FALSE(ClipRegistry::Contains("RegistryTest_A"));
    EXPECT_TRUE(AudioClipRef{"RegistryTest_Bank"}.Get().empty());
}

// Promised clips are known at once and made once, at the first look-up of any of their names; a
// removed name is no longer promised.
TEST(ClipRegistry, PromisedClipsAreMadeOnceAtTheFirstLookUpOfAnyOfTheirNames) {
    int made = 0;
    // The callback captures a local by reference, so the promise has to be used up before the test
    // ends; the first look-up does that. It registers all three names in one go, including the one
    // withdrawn beforehand.
    ClipRegistry::Promise({"PromiseTest_Bank", "PromiseTest_1", "PromiseTest_Gone"}, [&made] {
        ++made;
        auto one = std::make_shared<const engine::AudioClip>("PromiseTest_1", std::vector<float>(4, 0.f));
        ClipRegistry::Register(one);
        ClipRegistry::Register("PromiseTest_Bank", {one});
        ClipRegistry::Register("PromiseTest_Gone", {one});
    });
    EXPECT_TRUE(ClipRegistry::Contains("PromiseTest_Bank"));
    EXPECT_TRUE(ClipRegistry::Contains("PromiseTest_1"));
    ClipRegistry::Remove("PromiseTest_Gone");
    EXPECT_FALSE(ClipRegistry::Contains("PromiseTest_Gone"));
    EXPECT_EQ(made, 0) << "nothing is made before it is looked up";

    // Asking for one name runs the callback, and the bank then comes from that same run, which is
    // why the count stays at 1.
    ASSERT_EQ(ClipRegistry::Find("PromiseTest_1").size(), 1u);
    EXPECT_EQ(ClipRegistry::Find("PromiseTest_Bank").size(), 1u);
    EXPECT_EQ(made, 1);
    // PromiseTest_Gone is in the list because the callback registers that name even though its
    // promise was withdrawn.
    for (const char* name : {"PromiseTest_Bank", "PromiseTest_1", "PromiseTest_Gone"})
        ClipRegistry::Remove(name);
    EXPECT_TRUE(ClipRegistry::Find("PromiseTest_1").empty());
    EXPECT_EQ(made, 1) << "a promise is kept once";
}

class GameSoundsTest : public spine_test::SpineTest {};

TEST_F(GameSoundsTest, EveryShippedClipNameIsABankOfDistinctVariants) {
    ASSERT_EQ(Startup(), 0);
    GameSounds::Register();
    const auto& config = AudioConfiguration::instance();
    for (Sound sound : {Sound::Jump, Sound::PickUp, Sound::Merge}) {
        const auto* names = config.GetSoundArray(static_cast<int>(sound));
        ASSERT_NE(names, nullptr);
        ASSERT_FALSE(names->empty());
        for (const AudioClipRef& name : *names) {
            SCOPED_TRACE(name.name);
            const auto& bank = name.Get();
            ASSERT_GE(bank.size(), 2u) << "a kind has variants, so it never repeats in a row";
            for (size_t i = 0; i < bank.size(); ++i) {
                // Variants are numbered from 1, so index 0 of a bank is its name plus _1. Each
                // must also be registered alone, as the very same clip object.
                const std::string variant = name.name + "_" + std::to_string(i + 1);
                EXPECT_EQ(bank[i]->Name(), variant);
                EXPECT_EQ(ClipRegistry::Find(variant), (std::vector<engine::ClipPtr>{bank[i]}));
                // Compares with every earlier variant, so two numbers cannot hide the same
                // samples.
                for (size_t j = 0; j < i; ++j) EXPECT_NE(bank[i]->Samples(), bank[j]->Samples());
            }
        }
    }
}

// Merges bend every effect on the shared source between 0.8 and 3 times its rate; at both ends an
// effect must stay under the mixer's soft limit and start and end at silence.
TEST_F(GameSoundsTest, EffectsStayCleanAcrossTheWholePitchRange) {
    for (const GameSounds::Bank& bank : GameSounds::SynthesiseEffects()) {
        for (const engine::ClipPtr& clip : bank.clips) {
            for (float pitch : {0.8f, 3.f}) {
                SCOPED_TRACE(clip->Name() + " at pitch " + std::to_string(pitch));
                // A new mixer for each clip and pitch keeps the peak and the voice count free of
                // other sounds.
                engine::Mixer mixer;
                engine::AudioSource source = mixer.CreateSource();
                source.SetPitch(pitch);
                source.PlayOneShot(clip);
                // A higher pitch uses the clip up sooner: 1000 frames take 1250 output frames at
                // 0.8 and 333 at 3. The 8 extra frames let the voice end inside the buffer.
                const int frames = static_cast<int>(clip->FrameCount() / pitch) + 8;
                const std::vector<float> out = mixer.RenderToBuffer(frames);
                EXPECT_EQ(mixer.ActiveVoiceCount(), 0) << "it ends";
                EXPECT_GT(Peak(out), 0.2f);
                EXPECT_LT(Peak(out), 0.75f) << "below the limiter's knee, so never bent";
                EXPECT_LT(std::fabs(out[0]), 0.01f);
                // The index counts two samples per frame. With 1258 frames rendered, out holds
                // 2516 samples and the index is 2498, the first sample of frame 1249, which is the
                // last one before the 8 spare frames.
                EXPECT_LT(std::fabs(out[out.size() - 2 * 8 - 2]), 0.01f);
            }
        }
    }
}

TEST_F(GameSoundsTest, MusicIsMadeInTheBackgroundAndThenRegistered) {
    GameSounds::Music();  // starts making it, and answers at once
    // MusicNow has to return the finished clip, so the checks after it can count on the music
    // being registered.
    const engine::ClipPtr music = GameSounds::MusicNow();
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(ClipRegistry::Find(GameSounds::kMusic), (std::vector<engine::ClipPtr>{music}));
    EXPECT_EQ(GameSounds::Music(), music);
    EXPECT_GE(music->Duration(), 8.f) << "long enough not to wear thin";
    const auto& s = music->Samples();
    // A loop jumps from the last sample to the first. That jump may be no larger than the biggest
    // step inside the clip, so it does not stand out.
    float largestStep = 0;
    for (size_t i = 1; i < s.size(); ++i) largestStep = std::max(largestStep, std::fabs(s[i] - s[i - 1]));
    EXPECT_LE(std::fabs(s.front() - s.back()), largestStep) << "the loop joins without a click";
    // A temporary AudioManager supplies the default music volume.
    EXPECT_LE(Peak(s) * AudioManager().musicVolume, 0.2f) << "quiet under the effects";
}

}  // namespace
