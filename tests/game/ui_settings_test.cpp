// The HUD's settings panel and the restart question, clicked by object name as a finger would: the
// switches write the player record and change what the mixer plays at once; a restart happens only
// after "Yes".
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/mixer.h"
#include "engine/storage/preferences.h"
#include "engine/ui/text.h"
#include "game/audio/audio_manager.h"
#include "game/config/clip_registry.h"
#include "game/core/message.h"
#include "game/core/motion.h"
#include "game/input/input_lock.h"
#include "game/ui/move_hint.h"
#include "ui_fixture.h"

using namespace game;

namespace {

// The clip registry outlives a test, so the loop is registered and removed again under this one
// name.
constexpr const char* kMusic = "SettingsTest_Music";

// Puts together just the managers the HUD needs and gives the audio manager a mixer owned by the
// test. Sound is then checked by counting the voices in that mixer, and the switches by the words
// on their labels and the player record.
class SettingsTest : public ui_test::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        engine::SceneObject& root = scene.CreateObject("Game");
        // Stays inactive until every manager is in place and the music clip is named, so that
        // switching the root on finds them complete.
        root.SetActive(false);
        gameplay = &root.CreateChild("GameplayManager").AddComponent<GameplayManager>();
        root.CreateChild("InputLock").AddComponent<InputLock>();
        gui = &root.CreateChild("GUIManager").AddComponent<GUIManager>();
        gm = &root.CreateChild("GameManager").AddComponent<GameManager>();
        audio = &root.CreateChild("AudioManager").AddComponent<AudioManager>();
        // The game's own loop is made in the background; a ready one keeps the test deterministic.
        ClipRegistry::Register(
            std::make_shared<const engine::AudioClip>(kMusic, std::vector<float>(44100, 0.1f)));
        audio->musicClip = {kMusic};
        root.SetActive(true);
        // The voices now land in the test's own mixer, where Effects() and Music() can count them.
        audio->SetMixer(&mixer);
        Frames(2);
        ASSERT_NE(Hud(), nullptr);
        Seconds(0.4);
    }

    // Taps a quarter second apart, as a finger gives them: every click locks the UI briefly against
    // double taps.
    bool Tap(const std::string& name) {
        // The wait comes before the click, so two taps in a row are apart without the test having
        // to think of it.
        Seconds(0.25);
        return Click(Hud(), name);
    }
    void TearDown() override {
        UITest::TearDown();
        ClipRegistry::Remove(kMusic);
    }

    // Counts one-shot voices that are still sounding. A voice being released is on its way out and
    // counts as stopped.
    int Effects() const {
        int n = 0;
        for (auto& v : mixer.Voices())
            if (!v.releasing && !v.loop) ++n;
        return n;
    }
    // Looping voices are taken to be the music. One that is fading out is left out, so switching
    // the music off reads as 0 without waiting for the fade.
    int Music() const {
        int n = 0;
        for (auto& v : mixer.Voices())
            if (!v.releasing && v.loop) ++n;
        return n;
    }
    // Looks at the whole chain of parents, so a part that is active itself but sits in a closed
    // panel is not shown. A missing part also gives false.
    bool Shown(const std::string& name) {
        engine::SceneObject* o = Part(Hud(), name);
        return o && o->ActiveInHierarchy();
    }
    // Reads the label named "State" under the switch. "(none)" equals neither "ON" nor "OFF", so a
    // missing switch or label fails either check.
    std::string StateOf(const std::string& toggle) {
        engine::SceneObject* o = Part(Hud(), toggle);
        engine::SceneObject* state = o ? o->FindInDescendants("State") : nullptr;
        auto* text = state ? state->GetComponent<engine::Text>() : nullptr;
        return text ? text->text : "(none)";
    }

    engine::Mixer mixer;
    AudioManager* audio = nullptr;
};

TEST_F(SettingsTest, TheSwitchesShowTheRecordAndTakeEffectAtOnce) {
    EXPECT_FALSE(Shown("SettingsPanel"));
    EXPECT_FALSE(Tap("SoundToggle")) << "the switches are hidden until the panel opens";
    ASSERT_TRUE(Tap("SettingsButton"));
    ASSERT_TRUE(Shown("SettingsPanel"));
    EXPECT_EQ(StateOf("SoundToggle"), "ON");
    EXPECT_EQ(StateOf("MusicToggle"), "ON");
    EXPECT_EQ(Music(), 1);

    ASSERT_TRUE(Tap("SoundToggle"));
    EXPECT_FALSE(Record().sfxOn);
    EXPECT_FALSE(audio->sfxIsOn);
    EXPECT_EQ(StateOf("SoundToggle"), "OFF");
    // The feedback messages go straight onto the bus, which asks for the sounds without a board
    // having to be played.
    engine::Bus().Broadcast(Message::OnInputStartedFeedback);
    engine::Bus().Broadcast(Message::OnMergeFeedback, 3);
    EXPECT_EQ(Effects(), 0) << "sound off: nothing is heard";
    EXPECT_EQ(Music(), 1) << "the music has its own switch";

    ASSERT_TRUE(Tap("MusicToggle"));
    EXPECT_FALSE(Record().musicOn);
    EXPECT_EQ(StateOf("MusicToggle"), "OFF");
    EXPECT_EQ(Music(), 0);

    ASSERT_TRUE(Tap("SoundToggle"));
    ASSERT_TRUE(Tap("MusicToggle"));
    EXPECT_TRUE(Record().sfxOn);
    EXPECT_TRUE(Record().musicOn);
    EXPECT_EQ(StateOf("SoundToggle"), "ON");
    EXPECT_EQ(Music(), 1);
    // The same message that was silent above now gives one voice, so the earlier zero was the
    // switch's doing.
    engine::Bus().Broadcast(Message::OnInputStartedFeedback);
    EXPECT_EQ(Effects(), 1) << "sound back on: the pick-up is heard";

    ASSERT_TRUE(Tap("SettingsClose"));
    EXPECT_FALSE(Shown("SettingsPanel"));
}

TEST_F(SettingsTest, TheSwitchesShowARecordChangedElsewhereWhenThePanelOpens) {
    // Changed behind the panel's back while it is closed, so the label has to be read afresh on
    // opening. The music switch stays "ON", which shows that each label follows its own field.
    Record().sfxOn = false;
    ASSERT_TRUE(Tap("SettingsButton"));
    EXPECT_EQ(StateOf("SoundToggle"), "OFF");
    EXPECT_EQ(StateOf("MusicToggle"), "ON");
}

TEST_F(SettingsTest, TheHintSwitchIsOnAtFirstAndItsChangeIsKeptInThePreferences) {
    ASSERT_TRUE(Tap("SettingsButton"));
    EXPECT_EQ(StateOf("HintToggle"), "ON");
    ASSERT_TRUE(Tap("HintToggle"));
    EXPECT_EQ(StateOf("HintToggle"), "OFF");
    EXPECT_FALSE(MoveHint::HintOn());
    // Written at once: the next run reads it back.
    engine::Preferences::Reset();
    EXPECT_FALSE(MoveHint::HintOn());
    ASSERT_TRUE(Tap("HintToggle"));
    EXPECT_EQ(StateOf("HintToggle"), "ON");
    engine::Preferences::Reset();
    EXPECT_TRUE(MoveHint::HintOn());
}

// The Reduce motion switch shows what the browser asks for until the player sets it; the player's
// choice is kept and wins from then on.
TEST_F(SettingsTest, TheReduceMotionSwitchFollowsThePlatformUntilItIsSet) {
    // The platform's answer is replaced by a fixed yes, and the player has set nothing yet, so
    // "ON" can only come from the platform.
    Motion::SetPlatformWish([] { return true; });
    ASSERT_TRUE(Tap("SettingsButton"));
    EXPECT_EQ(StateOf("MotionToggle"), "ON");
    ASSERT_TRUE(Tap("MotionToggle"));
    EXPECT_EQ(StateOf("MotionToggle"), "OFF");
    // Drops the preferences held in memory, so the choice checked next has to come from what was
    // stored. The platform still says yes, which leaves the player's "OFF" as the one source of a
    // false.
    engine::Preferences::Reset();
    EXPECT_TRUE(Motion::Chosen());
    EXPECT_FALSE(Motion::Reduced()) << "the player's off outweighs the platform";
    ASSERT_TRUE(Tap("MotionToggle"));
    EXPECT_EQ(StateOf("MotionToggle"), "ON");
    // After both resets the answer is still the last choice made, which was "ON".
    Motion::Reset();
    engine::Preferences::Reset();
    EXPECT_TRUE(Motion::Reduced());
}

TEST_F(SettingsTest, ThePanelsCoverTheHudBelowThem) {
    ASSERT_TRUE(Tap("SettingsButton"));
    EXPECT_FALSE(Tap("RestartButton")) << "the veil takes the touch";
    ASSERT_TRUE(Tap("SettingsClose"));
    // The other way round: the restart question covers the settings button too.
    ASSERT_TRUE(Tap("RestartButton"));
    EXPECT_FALSE(Tap("SettingsButton"));
}

TEST_F(SettingsTest, RestartAsksFirstAndOnlyYesStartsANewBoard) {
    // The checks below that the state has not changed would prove nothing unless play had begun.
    ASSERT_EQ(gm->GameState(), GameState::Gameplay);
    ASSERT_TRUE(Tap("RestartButton"));
    EXPECT_TRUE(Shown("RestartConfirmPanel"));
    EXPECT_EQ(gm->GameState(), GameState::Gameplay);

    ASSERT_TRUE(Tap("RestartNo"));
    EXPECT_FALSE(Shown("RestartConfirmPanel"));
    // Gives a restart that was merely put off to a later frame the chance to show itself.
    Frames(2);
    EXPECT_EQ(gm->GameState(), GameState::Gameplay);

    ASSERT_TRUE(Tap("RestartButton"));
    ASSERT_TRUE(Tap("RestartYes"));
    EXPECT_EQ(gm->GameState(), GameState::PreGameplay) << "a new level is being built";
    EXPECT_FALSE(Shown("RestartConfirmPanel"));
    // The new board is made inside the running scene, with no reload of the scene waiting.
    EXPECT_FALSE(scene.ReloadPending());
}

}  // namespace
