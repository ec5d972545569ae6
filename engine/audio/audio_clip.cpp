/*
 * Takes over the samples and repairs them in place at construction; with no setter, they stay
 * finite for every reader.
 */
#include "engine/audio/audio_clip.h"

#include <cmath>
#include <utility>

namespace engine {

AudioClip::AudioClip(std::string name, std::vector<float> samples, int sampleRate)
    : name_(std::move(name)),
      samples_(std::move(samples)),
      sampleRate_(sampleRate > 0 ? sampleRate : kDefaultSampleRate) {
    for (float& s : samples_) {
        if (!std::isfinite(s)) s = 0;
    }
}

}  // namespace engine
