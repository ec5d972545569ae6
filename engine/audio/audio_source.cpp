/*
 * Forwards playback calls to the shared mixer core under this object's slot, keeping pitch and
 * volume here too for getters and copies. An object with a core owns one slot there: construction
 * and copying add it, a move hands it over, and Release gives it back. Without a core, calls reach
 * no mixer.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/audio/mixer_core.h"

namespace engine {

AudioSource::AudioSource(std::shared_ptr<MixerCore> core, float pitch, float volume)
    : core_(std::move(core)), pitch_(pitch), volume_(volume) {
    slot_ = core_->AddSource(pitch_, volume_);
}

AudioSource::~AudioSource() {
    Release();
}

AudioSource::AudioSource(const AudioSource& other) : pitch_(other.pitch_), volume_(other.volume_) {
    if (other.core_) {
        core_ = other.core_;
        slot_ = core_->AddSource(pitch_, volume_);
    }
}

AudioSource& AudioSource::operator=(const AudioSource& other) {
    // The temporary gets its own slot, then move assignment releases ours and takes that one,
    // leaving the temporary nothing to release.
    if (this != &other) *this = AudioSource(other);
    return *this;
}

AudioSource::AudioSource(AudioSource&& other) noexcept
    : core_(std::move(other.core_)),
      slot_(std::exchange(other.slot_, -1)),
      pitch_(other.pitch_),
      volume_(other.volume_) {}

AudioSource& AudioSource::operator=(AudioSource&& other) noexcept {
    if (this != &other) {
        Release();
        core_ = std::move(other.core_);
        slot_ = std::exchange(other.slot_, -1);
        pitch_ = other.pitch_;
        volume_ = other.volume_;
    }
    return *this;
}

void AudioSource::Release() {
    // Voices still sounding are detached and fade out in the core. A second call finds core_ null
    // and does nothing.
    if (core_) core_->RemoveSource(slot_);
    core_.reset();
    slot_ = -1;
}

void AudioSource::SetPitch(float pitch) {
    // Clamping would let NaN through, so the old pitch stays; 12 becomes 8.
    if (!std::isfinite(pitch)) return;
    pitch_ = std::clamp(pitch, 0.f, kMaxPitch);
    if (core_) core_->SetSourcePitch(slot_, pitch_);
}

void AudioSource::SetVolume(float volume) {
    if (!std::isfinite(volume)) return;
    volume_ = std::clamp(volume, 0.f, 1.f);
    if (core_) core_->SetSourceVolume(slot_, volume_);
}

void AudioSource::PlayOneShot(const ClipPtr& clip, float volumeScale) {
    if (core_) core_->PlayOneShot(slot_, clip, volumeScale);
}

void AudioSource::Play(const ClipPtr& clip, bool loop) {
    if (core_) core_->Play(slot_, clip, loop);
}

void AudioSource::Stop() {
    if (core_) core_->StopSource(slot_);
}

bool AudioSource::Heard() const {
    return core_ && core_->heard;
}

bool AudioSource::IsPlaying() const {
    return core_ && core_->IsSourcePlaying(slot_);
}

}  // namespace engine
