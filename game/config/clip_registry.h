// Sound clips by name, so configuration assets and saved data refer to clips the game made at
// start-up. A name holds one clip or a bank of variants that are played interchangeably.
#pragma once

#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace game {

class ClipRegistry {
public:
    // Replaces whatever the name held. Null clips are left out.
    static void Register(const std::string& name, std::vector<engine::ClipPtr> clips);
    // Under the clip's own name.
    static void Register(const engine::ClipPtr& clip);
    // The clips under the name, in registration order; empty when the name is unknown.
    static const std::vector<engine::ClipPtr>& Find(const std::string& name);
    static bool Contains(const std::string& name);
    static void Remove(const std::string& name);
};

}  // namespace game
