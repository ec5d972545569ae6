#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "engine/audio/mixer_core.h"

namespace engine {

namespace {

// Transparent up to the knee, then bends smoothly toward full scale, so a pile of overlapping
// clips gets louder without ever wrapping or hard-clipping.
float SoftLimit(float x) {
    constexpr float kKnee = 0.75f;
    float magnitude = std::fabs(x);
    if (magnitude <= kKnee) return x;
    float bent = kKnee + (1 - kKnee) * std::tanh((magnitude - kKnee) / (1 - kKnee));
    return x < 0 ? -bent : bent;
}

float MoveToward(float value, float target, float maxDelta) {
    if (value < target) return std::min(value + maxDelta, target);
    return std::max(value - maxDelta, target);
}

float Sanitized(float value, float lo, float hi, float fallback) {
    if (!std::isfinite(value)) return fallback;
    return std::clamp(value, lo, hi);
}

}  // namespace

MixerCore::MixerCore(int rate, int maxVoices)
    : sampleRate(rate > 0 ? rate : Mixer::kDefaultSampleRate),
      maxVoices_(static_cast<size_t>(maxVoices > 0 ? maxVoices : Mixer::kDefaultMaxVoices)),
      gainStep_(1.f / (0.003f * static_cast<float>(sampleRate))) {
    voices_.reserve(maxVoices_);
    // Every voice start empties this first, so it never holds more than maxVoices_ clips and the
    // audio thread never grows it.
    retired_.reserve(maxVoices_);
}

int MixerCore::AddSource(float pitch, float volume) {
    std::lock_guard lock(mutex_);
    auto it = std::find_if(sources_.begin(), sources_.end(), [](const Source& s) { return !s.inUse; });
    if (it == sources_.end()) it = sources_.insert(sources_.end(), Source{});
    *it = Source{pitch, volume, true};
    return static_cast<int>(it - sources_.begin());
}

void MixerCore::RemoveSource(int source) {
    std::lock_guard lock(mutex_);
    if (!ValidSource(source)) return;
    for (Voice& v : voices_) {
        if (v.source == source) Release(v);
    }
    sources_[source].inUse = false;
}

void MixerCore::SetSourcePitch(int source, float pitch) {
    std::lock_guard lock(mutex_);
    if (ValidSource(source)) sources_[source].pitch = pitch;
}

void MixerCore::SetSourceVolume(int source, float volume) {
    std::lock_guard lock(mutex_);
    if (ValidSource(source)) sources_[source].volume = volume;
}

void MixerCore::PlayOneShot(int source, ClipPtr clip, float volumeScale) {
    if (!clip || clip->FrameCount() == 0) return;
    std::lock_guard lock(mutex_);
    if (!ValidSource(source)) return;
    Voice v;
    v.step = StepFor(clip, sources_[source].pitch);
    v.clip = std::move(clip);
    v.source = source;
    v.volumeScale = Sanitized(volumeScale, 0, 1, 1);
    v.gain = TargetGain(v);  // one-shots start at once: the clip carries its own attack
    StartVoice(std::move(v));
}

void MixerCore::Play(int source, ClipPtr clip, bool loop) {
    if (!clip || clip->FrameCount() == 0) return;
    std::lock_guard lock(mutex_);
    if (!ValidSource(source)) return;
    for (Voice& v : voices_) {
        if (v.source == source && v.music) Release(v);
    }
    Voice v;
    v.step = StepFor(clip, sources_[source].pitch);
    v.clip = std::move(clip);
    v.source = source;
    v.loop = loop;
    v.music = true;
    v.gain = 0;  // fades in, so replacing one piece of music by another crossfades
    StartVoice(std::move(v));
}

void MixerCore::StopSource(int source) {
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_) {
        if (v.source == source && source != kNoSource) Release(v);
    }
}

bool MixerCore::IsSourcePlaying(int source) const {
    std::lock_guard lock(mutex_);
    if (source == kNoSource) return false;
    return std::any_of(voices_.begin(), voices_.end(),
                       [source](const Voice& v) { return v.source == source && !v.releasing; });
}

void MixerCore::StopAll() {
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_) Release(v);
}

void MixerCore::SetMasterVolume(float volume) {
    std::lock_guard lock(mutex_);
    masterVolume_ = Sanitized(volume, 0, 1, masterVolume_);
    // With nothing sounding there is nothing to click, so the new level applies at once.
    if (voices_.empty()) masterGain_ = masterVolume_;
}

float MixerCore::MasterVolume() const {
    std::lock_guard lock(mutex_);
    return masterVolume_;
}

int MixerCore::ActiveVoiceCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(
        std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.releasing; }));
}

std::vector<VoiceInfo> MixerCore::Voices() const {
    std::lock_guard lock(mutex_);
    std::vector<VoiceInfo> result;
    result.reserve(voices_.size());
    for (const Voice& v : voices_) result.push_back({v.clip, v.position, v.loop, v.releasing});
    return result;
}

bool MixerCore::ValidSource(int source) const {
    return source >= 0 && static_cast<size_t>(source) < sources_.size() && sources_[source].inUse;
}

double MixerCore::StepFor(const ClipPtr& clip, float pitch) const {
    return static_cast<double>(pitch) * clip->SampleRate() / sampleRate;
}

void MixerCore::StartVoice(Voice voice) {
    ClearRetired();
    if (voices_.size() >= maxVoices_) {
        auto victim =
            std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.releasing; });
        if (victim == voices_.end()) {
            victim = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.music; });
        }
        // Every voice is music: a new one-shot is the one that has to give way.
        if (victim == voices_.end()) return;
        voices_.erase(victim);
    }
    voices_.push_back(std::move(voice));
}

void MixerCore::Release(Voice& voice) {
    voice.releasing = true;
    voice.source = kNoSource;
}

float MixerCore::TargetGain(const Voice& voice) const {
    if (voice.releasing || voice.source == kNoSource) return 0;
    return sources_[voice.source].volume * voice.volumeScale;
}

void MixerCore::MixVoice(Voice& voice, float* out, int frames) {
    const std::vector<float>& samples = voice.clip->Samples();
    const double length = static_cast<double>(samples.size());
    // Read the source's pitch now rather than at start, so a pitch change bends what is playing.
    if (voice.source != kNoSource) voice.step = StepFor(voice.clip, sources_[voice.source].pitch);
    const float target = TargetGain(voice);
    for (int i = 0; i < frames; ++i) {
        if (voice.position >= length) {
            if (!voice.loop) {
                voice.done = true;
                return;
            }
            voice.position = std::fmod(voice.position, length);
        }
        size_t index = static_cast<size_t>(voice.position);
        float frac = static_cast<float>(voice.position - static_cast<double>(index));
        float a = samples[index];
        float b = index + 1 < samples.size() ? samples[index + 1] : (voice.loop ? samples[0] : 0.f);
        voice.gain = MoveToward(voice.gain, target, gainStep_);
        out[2 * i] += (a + (b - a) * frac) * voice.gain;
        voice.position += voice.step;
        if (voice.releasing && voice.gain <= 0) {
            voice.done = true;
            return;
        }
    }
    if (!voice.loop && voice.position >= length) voice.done = true;
}

namespace {

// Adds `step` to `position` up to `most` times, stopping once it reaches `limit`, and answers how many
// additions were made. The result is bit for bit that of the additions one at a time: within one
// binade every sum rounds to the same grid, so each addition adds the same rounded step there, and
// those are taken together in whole grid units. Single additions cover the rest: a position below 1, a
// step that rounds half-way, and the last additions before the next binade.
int RepeatAdd(double& position, double step, double limit, int most) {
    int done = 0;
    while (done < most && position < limit) {
        if (position >= 1 && step > 0 && std::isfinite(step)) {
            int exponent = 0;
            std::frexp(position, &exponent);  // position in [2^(exponent-1), 2^exponent)
            const double unit = std::ldexp(1.0, exponent - 53);
            const double steps = step / unit;  // exact: a power-of-two scaling
            const double whole = std::floor(steps);
            if (steps < 0x1p62 && steps - whole != 0.5) {
                const std::int64_t d = static_cast<std::int64_t>(std::nearbyint(steps));
                const std::int64_t p = static_cast<std::int64_t>(position / unit);
                const std::int64_t top = std::int64_t{1} << 53;  // the binade's end, in units
                std::int64_t k = most - done;
                if (d > 0) {
                    // Each sum must stay two units inside the binade so that it rounds on this grid.
                    k = std::min(k, (top - 2 - p) / d);
                    // Additions are made only from positions still short of the limit.
                    const double left = std::ceil((limit - position) / unit);
                    if (left < 0x1p62) k = std::min(k, (static_cast<std::int64_t>(left) + d - 1) / d);
                }
                if (k > 0) {
                    position = static_cast<double>(p + k * d) * unit;
                    done += static_cast<int>(k);
                    continue;
                }
            }
        }
        position += step;
        ++done;
    }
    return done;
}

}  // namespace

// MixVoice's steps without the samples. Where a step changes nothing but the position (a voice at its
// full gain), the additions are taken in bulk (RepeatAdd). At the clip's own rate a run is one
// addition: a position there is a sum of float pitches' steps, short binary fractions, to which whole
// numbers add exactly, so it lands where the single steps would (the common case, the music's).
void MixerCore::AdvanceVoice(Voice& voice, int frames) {
    const double length = static_cast<double>(voice.clip->Samples().size());
    if (voice.source != kNoSource) voice.step = StepFor(voice.clip, sources_[voice.source].pitch);
    const float target = TargetGain(voice);
    for (int i = 0; i < frames;) {
        if (voice.position >= length) {
            if (!voice.loop) {
                voice.done = true;
                return;
            }
            voice.position = std::fmod(voice.position, length);
        }
        if (voice.gain == target && !voice.releasing) {
            if (voice.step == 1.0) {
                const double toEnd = std::ceil(length - voice.position);
                const int run = static_cast<int>(std::min<double>(frames - i, std::max(1.0, toEnd)));
                voice.position += run;
                i += run;
                continue;
            }
            // A bent pitch at full gain: only the position moves, to exactly where the same additions
            // one at a time would put it.
            const int run = RepeatAdd(voice.position, voice.step, length, frames - i);
            i += run;
            continue;
        }
        voice.gain = MoveToward(voice.gain, target, gainStep_);
        voice.position += voice.step;
        ++i;
        if (voice.releasing && voice.gain <= 0) {
            voice.done = true;
            return;
        }
    }
    if (!voice.loop && voice.position >= length) voice.done = true;
}

void MixerCore::Advance(int frames) {
    if (frames <= 0) return;
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_) AdvanceVoice(v, frames);
    DropFinished();
    for (int i = 0; i < frames && masterGain_ != masterVolume_; ++i)
        masterGain_ = MoveToward(masterGain_, masterVolume_, gainStep_);
}

std::optional<SteadyLoop> MixerCore::Steady() const {
    std::lock_guard lock(mutex_);
    if (masterGain_ != masterVolume_) return std::nullopt;
    if (voices_.empty()) return SteadyLoop{nullptr, 0, 1, 0, masterGain_};
    if (voices_.size() != 1) return std::nullopt;
    const Voice& v = voices_.front();
    if (!v.loop || v.releasing || v.done || !ValidSource(v.source) || v.gain != TargetGain(v))
        return std::nullopt;
    // Steps of 1, 1/2 or 1/4 from a position on their grid: short binary fractions, which the
    // additions keep exact, so the voice comes back to the same positions round after round.
    const double step = StepFor(v.clip, sources_[v.source].pitch);
    int perSample = 0;
    for (int n : {1, 2, 4}) {
        if (step * n == 1.0) perSample = n;
    }
    const double length = static_cast<double>(v.clip->Samples().size());
    const double frame = v.position * perSample;
    if (perSample == 0 || frame != std::floor(frame) || v.position < 0 || v.position > length)
        return std::nullopt;
    const auto size = static_cast<std::int64_t>(length) * perSample;
    return SteadyLoop{v.clip, static_cast<std::int64_t>(frame) % size, perSample, v.gain, masterGain_};
}

// What Mix makes of that one voice, frame by frame.
std::vector<float> SteadyLoop::Frames() const {
    if (!clip) return {SoftLimit(0.f * master)};
    const std::vector<float>& samples = clip->Samples();
    std::vector<float> frames(static_cast<size_t>(Size()));
    for (size_t j = 0; j < frames.size(); ++j) {
        const double position = static_cast<double>(j) / framesPerSample;
        const size_t index = static_cast<size_t>(position);
        const float frac = static_cast<float>(position - static_cast<double>(index));
        const float a = samples[index];
        const float b = index + 1 < samples.size() ? samples[index + 1] : samples[0];
        float mixed = 0.f;
        mixed += (a + (b - a) * frac) * gain;
        frames[j] = SoftLimit(mixed * master);
    }
    return frames;
}

void MixerCore::DropFinished() {
    for (Voice& v : voices_) {
        if (v.done && retired_.size() < retired_.capacity()) retired_.push_back(std::move(v.clip));
    }
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.done; }),
                  voices_.end());
}

void MixerCore::ClearRetired() {
    retired_.clear();
}

void MixerCore::Mix(float* out, int frames) {
    if (out == nullptr || frames <= 0) return;
    std::fill(out, out + 2 * static_cast<size_t>(frames), 0.f);
    std::lock_guard lock(mutex_);
    // Voices are summed into the left slots; the limiter pass copies the result to the right.
    for (Voice& v : voices_) MixVoice(v, out, frames);
    DropFinished();
    for (int i = 0; i < frames; ++i) {
        masterGain_ = MoveToward(masterGain_, masterVolume_, gainStep_);
        float value = SoftLimit(out[2 * i] * masterGain_);
        out[2 * i] = value;
        out[2 * i + 1] = value;
    }
}

Mixer::Mixer(int sampleRate, int maxVoices) : core_(std::make_shared<MixerCore>(sampleRate, maxVoices)) {}

Mixer::~Mixer() = default;

int Mixer::SampleRate() const {
    return core_->sampleRate;
}

AudioSource Mixer::CreateSource() {
    return AudioSource(core_, 1, 1);
}

void Mixer::Mix(float* out, int frames) {
    core_->Mix(out, frames);
}

void Mixer::Advance(int frames) {
    core_->Advance(frames);
}

std::optional<SteadyLoop> Mixer::Steady() const {
    return core_->Steady();
}

std::vector<float> Mixer::RenderToBuffer(int frames) {
    if (frames <= 0) return {};
    std::vector<float> buffer(2 * static_cast<size_t>(frames));
    core_->Mix(buffer.data(), frames);
    return buffer;
}

void Mixer::SetMasterVolume(float volume) {
    core_->SetMasterVolume(volume);
}

float Mixer::MasterVolume() const {
    return core_->MasterVolume();
}

int Mixer::ActiveVoiceCount() const {
    return core_->ActiveVoiceCount();
}

std::vector<VoiceInfo> Mixer::Voices() const {
    return core_->Voices();
}

void Mixer::SetHeard(bool heard) {
    core_->heard = heard;
}

bool Mixer::Heard() const {
    return core_->heard;
}

void Mixer::StopAll() {
    core_->StopAll();
}

}  // namespace engine
