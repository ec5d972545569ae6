// The sound clips of the game, one list per sound index.
#pragma once

#include <array>
#include <vector>

#include "game/config/configuration.h"

namespace game {

class AudioConfiguration : public ConfigurationAsset<AudioConfiguration> {
public:
    static constexpr const char* kTypeName = "AudioConfiguration";
    static constexpr int kSoundArrays = 20;

    // _clipsArray_0 to _clipsArray_19 in the file.
    std::array<std::vector<AudioClipRef>, kSoundArrays> clipsArrays;

    // The list for 0 to 19, nullptr for any other index.
    const std::vector<AudioClipRef>* GetSoundArray(int soundIndex) const;

    void Read(ConfigReader& reader);
};

}  // namespace game
