// Sound clips by name, so configuration assets and saved data refer to clips the game made. A name
// holds one clip or a bank of variants that are played interchangeably. Clips may be promised: their
// names are known at once and they are made at the first look-up of any of them.
#pragma once

#include <functional>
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
    // Promises the clips of `names`: the first Find of any of them runs `make`, which registers them
    // (a name that `make` leaves out then reads as unknown). Main thread only, like the rest.
    static void Promise(std::vector<std::string> names, std::function<void()> make);
};

}  // namespace game
