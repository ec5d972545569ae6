/*
 * Drives the audio manager through broadcast events and checks what reaches the mixer: which clip,
 * at what pitch, in how many voices. The fixture registers test clips, installs clip sets and
 * builds the managers; a test may then edit the progress record before it runs the first frame,
 * which is when the sound and music switches are read. Effects are observed through the mixer's
 * voice list, with looping voices kept apart as music. Frames advances the scene in sixtieths of a
 * second for delays, while RenderToBuffer advances the clip positions.
 */
#include "game/audio/audio_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/mixer.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/events/event_bus.h"
#include "engine/hosts/headless_host.h"
#include "game/config/audio_configuration.h"
#include "game/config/clip_registry.h"
#include "game/core/game_context.h"
#include "game/core/message.h"
#include "game/flow/game_manager.h"
#include "game/flow/game_scene.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/input/input_lock.h"
#include "game/persistence/player_progress.h"
#include "game/tools/host_devices.h"
#include "game/ui/gui_manager.h"
#include "spine_fixture.h"

using namespace game;

namespace {

// Delays are counted in these steps: 0.25 s is 15 frames and 0.1 s is 6.
constexpr double kStep = 1.0 / 60.0;

// The screens are someone else's business here.
class QuietGUIManager : public GUIManager {
public:
    GUIScreen* GetGUIScreen(GUIScreenType, bool, bool) override { return nullptr; }
    void RemoveGUIScreen(GUIScreenType) override {}
};

// A clip of a given length whose name says which it is; long enough that nothing ends mid-test.
engine::ClipPtr TestClip(const std::string& name, int frames = 44100) {
    // The default 44100 frames last one second at 44.1 kHz and pitch 1, or a third of that at the
    // top merge pitch of 3.
    return std::make_shared<const engine::AudioClip>(name, std::vector<float>(frames, 0.1f));
}

class AudioManagerTest : public spine_test::SpineTest {
protected:
    void SetUp() override {
        SpineTest::SetUp();
        // An assertion that fails in SetUp keeps the test body from running, so no test works on a
        // half-started game.
        ASSERT_EQ(Startup(), 0);
        spine_test::UseShippedConfiguration(scene);
        for (const char* name : {"AudioTest_A", "AudioTest_B", "AudioTest_C", "AudioTest_Music"})
            ClipRegistry::Register(TestClip(name));
        // A bank counts as all of its clips: two names here, three clips.
        ClipRegistry::Register("AudioTest_Bank", {TestClip("AudioTest_B"), TestClip("AudioTest_C")});
        engine::Random::Seed(7);
        Sets({"AudioTest_A"}, {"AudioTest_A"}, {"AudioTest_A"});
    }
    void TearDown() override {
        // The registry is static and outlives the fixture, so these names have to go or the next
        // test would still find them.
        for (const char* name :
             {"AudioTest_A", "AudioTest_B", "AudioTest_C", "AudioTest_Music", "AudioTest_Bank"})
            ClipRegistry::Remove(name);
        SpineTest::TearDown();
    }

    // The clip sets of Jump, PickUp and Merge.
    void Sets(std::vector<std::string> jump, std::vector<std::string> inputDone,
              std::vector<std::string> merge) {
        // The whole configuration instance is replaced. The audio manager also follows a
        // replacement made after Build, which lets a test change the sets midway.
        auto config = std::make_unique<AudioConfiguration>();
        auto refs = [](const std::vector<std::string>& names) {
            std::vector<AudioClipRef> out;
            for (const auto& n : names) out.push_back({n});
            return out;
        };
        config->clipsArrays[static_cast<size_t>(Sound::Jump)] = refs(jump);
        config->clipsArrays[static_cast<size_t>(Sound::PickUp)] = refs(inputDone);
        config->clipsArrays[static_cast<size_t>(Sound::Merge)] = refs(merge);
        AudioConfiguration::SetInstance(std::move(config));
    }

    // The game's managers as the game scene makes them; the record can still be changed before the
    // first frame.
    void Build(engine::Mixer* withMixer) {
        engine::SceneObject& root = scene.CreateObject("Game");
        // The tree is assembled under an inactive root and switched on in one go, once the
        // managers exist and musicClip is set.
        root.SetActive(false);
        root.CreateChild("GameplayManager").AddComponent<GameplayManager>();
        root.CreateChild("InputLock").AddComponent<InputLock>();
        root.CreateChild("GUIManager").AddComponent<QuietGUIManager>();
        gm = &root.CreateChild("GameManager").AddComponent<GameManager>();
        audio = &root.CreateChild("AudioManager").AddComponent<AudioManager>();
        audio->musicClip = {"AudioTest_Music"};
        root.SetActive(true);
        // With a null argument the manager has to find its mixer through the scene's GameContext.
        if (withMixer) audio->SetMixer(withMixer);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Frame(kStep);
    }

    void PickUp() { engine::Bus().Broadcast(Message::OnInputStartedFeedback); }
    void Jump() { engine::Bus().Broadcast(Message::OnJumpNode); }
    void Merge(int value) { engine::Bus().Broadcast(Message::OnMergeFeedback, value); }

    // Effects still sounding, oldest first; the music loop is left out.
    std::vector<engine::VoiceInfo> Effects() const {
        std::vector<engine::VoiceInfo> out;
        for (auto& v : mixer.Voices())
            if (!v.releasing && !v.loop) out.push_back(v);
        return out;
    }
    int MusicVoices() const {
        int n = 0;
        for (auto& v : mixer.Voices())
            if (!v.releasing && v.loop && v.clip->Name() == "AudioTest_Music") ++n;
        return n;
    }
    std::string Newest() const {
        auto effects = Effects();
        return effects.empty() ? "" : effects.back().clip->Name();
    }

    // Members are destroyed in reverse order, so the scene and the audio manager in it go before
    // the mixer they play on. The two pointers are borrowed from the scene and set by Build.
    engine::Mixer mixer;
    engine::Scene scene;
    GameManager* gm = nullptr;
    AudioManager* audio = nullptr;
};

TEST_F(AudioManagerTest, EachEventPlaysItsSoundAndTheClipNeverRepeatsInARow) {
    struct Case {
        const char* name;
        std::vector<std::string> set;
        size_t clips;
    };
    const std::vector<Case> cases = {
        {"one clip", {"AudioTest_A"}, 1},
        {"two clips", {"AudioTest_A", "AudioTest_B"}, 2},
        {"three clips through a bank", {"AudioTest_A", "AudioTest_Bank"}, 3},
    };
    struct Trigger {
        const char* name;
        std::function<void()> fire;
    };
    const std::vector<Trigger> triggers = {
        {"pick-up", [this] { PickUp(); }},
        {"jump", [this] { Jump(); }},
        {"merge", [this] { Merge(2); }},
    };
    Build(&mixer);
    Frames(1);
    for (const Case& c : cases) {
        for (const Trigger& trigger : triggers) {
            SCOPED_TRACE(std::string(c.name) + ", " + trigger.name);
            Sets(c.set, c.set, c.set);
            std::vector<std::string> played;
            for (int i = 0; i < 24; ++i) {
                trigger.fire();
                played.push_back(Newest());
                // Without the stop, an event that played nothing would make Newest report the
                // previous clip; this way it yields an empty name.
                mixer.StopAll();
            }
            std::set<std::string> distinct(played.begin(), played.end());
            EXPECT_EQ(distinct.size(), c.clips) << "every clip of the set gets its turn";
            for (size_t i = 1; i < played.size(); ++i) {
                if (c.clips == 1) {
                    EXPECT_EQ(played[i], c.set[0]);
                } else {
                    EXPECT_NE(played[i], played[i - 1]) << "play " << i;
                }
                // With two clips the no-repeat rule leaves one choice each time: A, B, A, B.
                if (c.clips == 2 && i >= 2) {
                    EXPECT_EQ(played[i], played[i - 2]) << "strict alternation";
                }
            }
        }
    }
}

TEST_F(AudioManagerTest, MergePitchRisesWithTheValueAndStopsAtBothEnds) {
    // The expected pitch is 0.8 + 0.44 * value, held between 0.8 and 3. Value 3 gives 0.8 + 1.32 =
    // 2.12. Value 5 reaches exactly 3, so larger values stay there, and negative ones stay at 0.8.
    const std::vector<std::pair<int, float>> table = {
        {-1000, 0.8f}, {-1, 0.8f}, {0, 0.8f}, {1, 1.24f}, {2, 1.68f},
        {3, 2.12f},    {4, 2.56f}, {5, 3.0f}, {6, 3.0f},  {1000000, 3.0f},
    };
    Build(&mixer);
    Frames(1);
    for (auto [value, pitch] : table) {
        Merge(value);
        EXPECT_NEAR(audio->sfxAS.Pitch(), pitch, 1e-5) << "merge value " << value;
    }
}

TEST_F(AudioManagerTest, EffectsShareOnePitchAndAPickUpResetsIt) {
    Build(&mixer);
    Frames(1);
    // Positions advance by the pitch per output frame (clips and mixer both run at 44.1 kHz).
    Merge(0);
    mixer.RenderToBuffer(100);
    Merge(5);
    mixer.RenderToBuffer(100);
    // The first effect ran 100 frames at 0.8 and 100 at 3, so it stands at 80 + 300 = 380. The
    // second ran only the last 100, at 3. With a pitch of its own the first would have stood at
    // 160.
    auto effects = Effects();
    ASSERT_EQ(effects.size(), 2u);
    EXPECT_NEAR(effects[0].position, 80 + 300, 1e-3) << "the later merge bent the earlier one too";
    EXPECT_NEAR(effects[1].position, 300, 1e-3);

    PickUp();
    EXPECT_FLOAT_EQ(audio->sfxAS.Pitch(), 1);
    mixer.RenderToBuffer(100);
    // The pick-up put all three voices at pitch 1, so 100 output frames add 100 to each: 380
    // becomes 480, 300 becomes 400, and the new one reaches 100.
    effects = Effects();
    ASSERT_EQ(effects.size(), 3u);
    EXPECT_NEAR(effects[0].position, 480, 1e-3);
    EXPECT_NEAR(effects[1].position, 400, 1e-3);
    EXPECT_NEAR(effects[2].position, 100, 1e-3);

    // The merge lifts the pitch to 2.12 first; otherwise the jump's reset could not be told from
    // the 1 that the pick-up left.
    Merge(3);
    Jump();
    EXPECT_FLOAT_EQ(audio->sfxAS.Pitch(), 1) << "a jump resets it as well";
}

TEST_F(AudioManagerTest, SoundOffInTheRecordSilencesEveryEffectIncludingTheDelayedOne) {
    Build(&mixer);
    // Both switches must change before the first frame, where the manager takes them over. Music
    // is off as well so that the total voice count can be zero.
    gm->Progress.sfxOn = false;
    gm->Progress.musicOn = false;
    Frames(1);
    EXPECT_FALSE(audio->sfxIsOn);
    EXPECT_FALSE(audio->musicInOn);

    PickUp();
    Jump();
    Merge(4);
    // Due after 6 frames; the 30 below run well past that, so a merely late effect would be
    // caught.
    audio->PlaySfxOneShot(Sound::Merge, 0.1f);
    Frames(30);
    EXPECT_EQ(mixer.ActiveVoiceCount(), 0);
    EXPECT_FLOAT_EQ(audio->sfxAS.Pitch(), 1) << "a gated merge leaves the pitch alone";

    // Writing the record directly bypasses SetSfxOn, so the manager keeps the value it already
    // took.
    gm->Progress.sfxOn = true;
    PickUp();
    Frames(1);
    EXPECT_EQ(mixer.ActiveVoiceCount(), 0) << "the record is read at the first frame only";
}

TEST_F(AudioManagerTest, DelayedEffectPicksItsClipNowAndPlaysAfterTheDelayInRealTime) {
    Sets({}, {}, {"AudioTest_A", "AudioTest_B"});
    Build(&mixer);
    gm->Progress.musicOn = false;
    Frames(1);
    // Leaves the pitch at 3, which makes the reset to 1 visible when the delayed effect is
    // requested.
    Merge(5);
    mixer.StopAll();
    scene.clock.timeScale = 0;  // a paused game still hears it

    audio->PlaySfxOneShot(Sound::Merge, 0.25f);
    EXPECT_FLOAT_EQ(audio->sfxAS.Pitch(), 1) << "the pitch is reset when the call is made";
    // Finds the delayed clip by elimination. The set has two clips and a choice may not repeat the
    // one before, so if this merge sounds AudioTest_A, the waiting effect holds AudioTest_B.
    // StopAll silences the probe but not the waiting effect, which is not a voice yet.
    const std::string chosen = [&] {
        Merge(0);  // the next choice must differ from the delayed one's
        auto name = Newest();
        mixer.StopAll();
        return name == "AudioTest_A" ? std::string("AudioTest_B") : std::string("AudioTest_A");
    }();
    // 12 frames are 0.2 s, short of the 0.25 s delay; 6 more make 0.3 s. With timeScale at 0, a
    // delay on scaled game time would not end at all.
    Frames(12);
    EXPECT_TRUE(Effects().empty()) << "not before its time";
    Frames(6);
    ASSERT_EQ(Effects().size(), 1u);
    EXPECT_EQ(Newest(), chosen);

    mixer.StopAll();
    audio->PlaySfxOneShot(Sound::Merge, 0.1f);
    // Nothing is sounding yet, so the switch has to cancel the pending request. The 20 frames,
    // about 0.33 s, outlast its 0.1 s delay.
    audio->SetSfxOn(false);
    Frames(20);
    EXPECT_TRUE(Effects().empty()) << "switching sound off drops the waiting effect";
}

TEST_F(AudioManagerTest, EmptyOrUnknownClipSetsPlayNothingAndRaiseNothing) {
    Sets({"AudioTest_NotRegistered"}, {}, {});
    Build(&mixer);
    Frames(1);
    engine::Log::BeginCapture();
    EXPECT_NO_THROW({
        PickUp();
        Jump();
        Jump();
        Merge(5);
        audio->PlaySfxOneShot(Sound::PickUp, 0.f);
        audio->PlaySfxOneShot(Sound::Null);
        audio->PlaySfxOneShot(static_cast<Sound>(20));
        audio->PlaySfxOneShotWithPitch(static_cast<Sound>(-1), 2);
        Frames(2);
    });
    const auto lines = engine::Log::EndCapture();
    EXPECT_TRUE(Effects().empty());
    // The last call passes merge value 2 with an invalid sound, so 0.8 + 2 * 0.44 = 1.68 remains
    // although nothing played.
    EXPECT_NEAR(audio->sfxAS.Pitch(), 1.68f, 1e-5) << "the pitch is set before the set is looked up";
    // The unregistered name is looked up twice, by the pick-up event and by the direct call, yet
    // one log line may mention it.
    int missing = 0;
    for (const auto& line : lines) missing += line.find("AudioTest_NotRegistered") != std::string::npos;
    EXPECT_EQ(missing, 1) << "a missing clip is reported once";
}

TEST_F(AudioManagerTest, SettingsSwitchesWriteTheRecordAndApplyAtOnce) {
    Build(&mixer);
    Frames(1);
    EXPECT_EQ(MusicVoices(), 1) << "music plays while the record has it on";
    Merge(1);
    ASSERT_EQ(Effects().size(), 1u);

    audio->SetSfxOn(false);
    EXPECT_FALSE(gm->Progress.sfxOn);
    EXPECT_TRUE(Effects().empty()) << "the effect still ringing stops";
    PickUp();
    Merge(2);
    EXPECT_TRUE(Effects().empty());
    EXPECT_EQ(MusicVoices(), 1) << "the music is the other switch's";

    audio->SetMusicOn(false);
    EXPECT_FALSE(gm->Progress.musicOn);
    EXPECT_EQ(MusicVoices(), 0);
    Frames(3);
    EXPECT_EQ(MusicVoices(), 0);

    audio->SetSfxOn(true);
    audio->SetMusicOn(true);
    EXPECT_TRUE(gm->Progress.sfxOn);
    EXPECT_TRUE(gm->Progress.musicOn);
    EXPECT_EQ(MusicVoices(), 1);
    // The music is already playing, so this call has to leave the running loop as it is.
    audio->SetMusicOn(true);
    EXPECT_EQ(MusicVoices(), 1) << "a second switch-on does not stack a second loop";
    PickUp();
    EXPECT_EQ(Effects().size(), 1u);
}

TEST_F(AudioManagerTest, MusicOffInTheRecordKeepsTheLoopSilentUntilSwitchedOn) {
    Build(&mixer);
    gm->Progress.musicOn = false;
    Frames(3);
    EXPECT_EQ(MusicVoices(), 0);
    audio->SetMusicOn(true);
    EXPECT_EQ(MusicVoices(), 1);
}

TEST_F(AudioManagerTest, TakesTheScenesMixerAndIsSilentWithoutOne) {
    {
        engine::HeadlessHost host(scene);
        GameContext::Of(scene).mixer = &host.GetMixer();
        Build(nullptr);
        Frames(1);
        PickUp();
        // Nobody hears a headless run that records nothing: the music is not even made for it.
        EXPECT_EQ(host.GetMixer().ActiveVoiceCount(), 1) << "the pick-up alone";
        // Capturing gives the output a listener, and the next frame starts the music that was held
        // back.
        host.SetAudioCapture(true);
        Frames(1);
        EXPECT_EQ(host.GetMixer().ActiveVoiceCount(), 2) << "the pick-up and the music, once recorded";
        // The scene is a fixture member and outlives this block, so its objects are cleared while
        // the host and its mixer still exist.
        scene.Clear();
    }
    engine::Scene bare;
    PlayerProgress record;  // the settings it reads, without a game manager
    // Without a game manager the switches come from the record in the context.
    GameContext::Of(bare).record = &record;
    spine_test::UseShippedConfiguration(bare);
    engine::SceneObject& object = bare.CreateObject("AudioManager");
    AudioManager& silent = object.AddComponent<AudioManager>();
    EXPECT_FALSE(silent.sfxAS.HasMixer());
    EXPECT_NO_THROW({
        bare.Frame(kStep);
        PickUp();
        Merge(3);
        silent.SetSfxOn(false);
        silent.SetMusicOn(true);
        bare.Frame(kStep);
    });
}

}  // namespace

namespace {

// The buzz goes with every merge's sound and follows the record's haptics switch at once; the other
// effects never buzz.
TEST_F(AudioManagerTest, EveryMergeBuzzesTheDeviceWhileHapticsAreOn) {
    engine::HeadlessHost host(scene);
    GameContext::Of(scene).vibrate = DevicesOf(host).vibrate;
    Build(nullptr);
    Frames(1);
    PickUp();
    Jump();
    EXPECT_EQ(host.Vibrations(), 0);
    Merge(3);
    Merge(4);
    EXPECT_EQ(host.Vibrations(), 2);
    EXPECT_EQ(host.LastVibration(), AudioManager::kMergeVibrationMilliseconds);
    // Written straight to the record, with no setter or frame in between: unlike the sound and
    // music switches, this one is read at each merge.
    gm->Progress.hapticOn = false;
    Merge(5);
    EXPECT_EQ(host.Vibrations(), 2) << "haptics off";
    gm->Progress.hapticOn = true;
    gm->Progress.sfxOn = false;
    audio->SetSfxOn(false);
    Merge(5);
    EXPECT_EQ(host.Vibrations(), 3) << "sound off leaves the buzz alone";
    // The context holds a function of the local host, so the scene is emptied before the host is
    // destroyed.
    scene.Clear();
}

}  // namespace
