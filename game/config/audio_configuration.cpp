/*
 * Loads each sound list from its own numbered key and hands the lists out by index.
 */
#include "game/config/audio_configuration.h"

#include <string>

namespace game {

const std::vector<AudioClipRef>* AudioConfiguration::GetSoundArray(int soundIndex) const {
    // Tested while still signed: cast first, -1 would become a huge index.
    if (soundIndex < 0 || soundIndex >= kSoundArrays) return nullptr;
    return &clipsArrays[static_cast<size_t>(soundIndex)];
}

void AudioConfiguration::Read(ConfigReader& r) {
    for (int i = 0; i < kSoundArrays; ++i) {
        const std::string key = "_clipsArray_" + std::to_string(i);
        r.ClipList(key.c_str(), clipsArrays[static_cast<size_t>(i)]);
    }
}

}  // namespace game
