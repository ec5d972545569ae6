#include "game/audio/audio_manager.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "engine/audio/mixer.h"
#include "engine/core/log.h"
#include "engine/events/event_bus.h"
#include "engine/tween/tween.h"
#include "game/config/audio_configuration.h"
#include "game/core/collections_extensions.h"
#include "game/core/game_context.h"
#include "game/core/message.h"
#include "game/persistence/player_progress.h"

namespace game {

namespace {

// A content mistake is worth one line, not one per effect played.
void LogOnce(const std::string& line) {
    static std::set<std::string> reported;
    if (reported.insert(line).second) engine::Log::Warning(line);
}

void ReportMissingClip(const std::string& name) {
    LogOnce("AudioManager: no sound clip is registered as \"" + name + "\"; it stays silent");
}

}  // namespace

void AudioManager::Awake() {
    Listen(Message::OnInputStartedFeedback, &AudioManager::OnInputStartedFeedback);
    Listen(Message::OnJumpNode, &AudioManager::OnJumpNodeFeedback);
    Listen(Message::OnMergeFeedback, &AudioManager::OnMergeFeedback);
    _randomOtherIndexes.assign(kSoundCount, -1);
    GameSounds::Register();
    if (!sfxAS.HasMixer()) {
        if (engine::Mixer* mixer = GameContext::Of(*this).mixer) SetMixer(mixer);
    }
}

void AudioManager::Start() {
    const PlayerProgress& record = GameContext::Of(*this).Record();
    musicInOn = record.musicOn;
    sfxIsOn = record.sfxOn;
    if (musicInOn) StartMusic();
}

void AudioManager::Update() {
    // The music loop may still be in the making when the first frame runs.
    if (musicInOn && !musicStarted) StartMusic();
}

// --- effects ----------------------------------------------------------------------------------------

void AudioManager::OnInputStartedFeedback() {
    PlaySfxOneShot(Sound::PickUp);
}

void AudioManager::OnJumpNodeFeedback() {
    PlaySfxOneShot(Sound::Jump);
}

void AudioManager::OnMergeFeedback(int value) {
    PlaySfxOneShotWithPitch(Sound::Merge, value);
    // On a phone each merge is felt as well as heard, unless the player keeps haptics off. The
    // record is read at every merge: the switch needs no restart.
    if (!GameContext::Of(*this).Record().hapticOn) return;
    if (const auto& vibrate = GameContext::Of(*this).vibrate) vibrate(kMergeVibrationMilliseconds);
}

void AudioManager::PlaySfxOneShot(Sound sound) {
    if (!AskEffect()) return;
    const std::vector<engine::ClipPtr> clips = ClipSet(sound);
    if (clips.empty()) return;
    const engine::ClipPtr clip = ChooseClip(sound, clips);
    sfxAS.SetPitch(1);
    sfxAS.PlayOneShot(clip);
}

void AudioManager::PlaySfxOneShotWithPitch(Sound sound, int combo) {
    if (!AskEffect()) return;
    float t = static_cast<float>(combo) / MaxCombo;
    // A top of zero would divide into infinity or nothing: any positive value is then the top.
    if (!std::isfinite(t)) t = combo > 0 ? 1.f : 0.f;
    sfxAS.SetPitch(SelectionMinPitch + (SelectionMaxPitch - SelectionMinPitch) * std::clamp(t, 0.f, 1.f));
    const std::vector<engine::ClipPtr> clips = ClipSet(sound);
    if (clips.empty()) return;
    sfxAS.PlayOneShot(ChooseClip(sound, clips));
}

void AudioManager::PlaySfxOneShot(Sound sound, float delay) {
    if (!AskEffect()) return;
    const std::vector<engine::ClipPtr> clips = ClipSet(sound);
    if (clips.empty()) return;
    const engine::ClipPtr clip = ChooseClip(sound, clips);
    sfxAS.SetPitch(1);
    if (!std::isfinite(delay) || delay < 0) delay = 0;
    // Owned by this manager, so a destroyed manager never plays it; SetSfxOn(false) kills it.
    engine::tween::DelayedCall(*this, delay, [this, clip] { sfxAS.PlayOneShot(clip); });
}

std::vector<engine::ClipPtr> AudioManager::ClipSet(Sound sound) {
    std::vector<engine::ClipPtr> clips;
    const std::vector<AudioClipRef>* names = nullptr;
    try {
        names = GameContext::Of(*this).AudioConfig().GetSoundArray(static_cast<int>(sound));
    } catch (const ConfigurationError& error) {
        LogOnce(std::string("AudioManager: no effects: ") + error.what());
        return clips;
    }
    if (!names) return clips;
    for (const AudioClipRef& name : *names) {
        const std::vector<engine::ClipPtr>& bank = name.Get();
        if (bank.empty()) ReportMissingClip(name.name);
        clips.insert(clips.end(), bank.begin(), bank.end());
    }
    return clips;
}

engine::ClipPtr AudioManager::ChooseClip(Sound sound, const std::vector<engine::ClipPtr>& clips) {
    const int kind = static_cast<int>(sound);
    if (kind < 0 || kind >= AudioConfiguration::kSoundArrays) return clips.front();
    if (static_cast<size_t>(kind) >= _randomOtherIndexes.size())
        _randomOtherIndexes.resize(static_cast<size_t>(kind) + 1, -1);
    return CollectionsExtensions::RandomOtherElement(clips, _randomOtherIndexes[static_cast<size_t>(kind)]);
}

// --- settings and music -----------------------------------------------------------------------------

bool AudioManager::AskEffect() {
    while (nextFollowed < followed.size() &&
           followed[nextFollowed].effectsBefore + followedFrom <= effectsAsked)
        SetSfxOn(followed[nextFollowed++].on);
    ++effectsAsked;
    return sfxIsOn;
}

void AudioManager::FollowSoundSwitches(std::vector<SoundSwitch> switches, std::uint64_t effectsNow) {
    followed = std::move(switches);
    nextFollowed = 0;
    followedFrom = effectsNow;
}

void AudioManager::SetSfxOn(bool on) {
    GameContext::Of(*this).Record().sfxOn = on;
    const bool changed = on != sfxIsOn;
    sfxIsOn = on;
    if (changed && onSoundSwitch) onSoundSwitch({effectsAsked, on});
    if (on) return;
    sfxAS.Stop();
    engine::tween::Kill(this);
}

void AudioManager::SetMusicOn(bool on) {
    GameContext::Of(*this).Record().musicOn = on;
    musicInOn = on;
    if (on) {
        if (!musicStarted) StartMusic();
        return;
    }
    musicAS.Stop();
    musicStarted = false;
}

void AudioManager::StartMusic() {
    // Nothing would hear it, so there is no point in making it.
    if (!musicAS.HasMixer()) {
        musicStarted = true;
        return;
    }
    // Nobody listens yet (a headless run that records nothing): the loop is made once someone does.
    if (!musicAS.Heard()) return;
    const std::vector<engine::ClipPtr>& registered = musicClip.Get();
    engine::ClipPtr clip;
    if (!registered.empty())
        clip = registered.front();
    else if (musicClip.name == GameSounds::kMusic)
        clip = GameSounds::Music();
    else
        ReportMissingClip(musicClip.name);
    if (!clip) {
        // Still in the making, a slice each frame: a resting scene has work in the next one.
        if (musicClip.name == GameSounds::kMusic && GameSounds::MusicMadeByCalls()) GetScene()->WaitingFor(0);
        return;
    }
    musicAS.Play(clip, true);
    musicStarted = true;
}

void AudioManager::SetMixer(engine::Mixer* mixer) {
    const float pitch = sfxAS.Pitch();
    sfxAS = mixer ? mixer->CreateSource() : engine::AudioSource{};
    sfxAS.SetVolume(sfxVolume);
    sfxAS.SetPitch(pitch);
    musicAS = mixer ? mixer->CreateSource() : engine::AudioSource{};
    musicAS.SetVolume(musicVolume);
    // The loop restarts on the new mixer at the next frame if it should be heard.
    musicStarted = false;
}

}  // namespace game
