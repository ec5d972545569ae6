// The devices of a host, as the game scene borrows them.
#pragma once

#include "engine/hosts/host.h"
#include "game/flow/game_scene.h"

namespace game {

// The host's mixer, buzz, voice and share; the host must outlive the scenes that use them.
inline GameDevices DevicesOf(engine::Host& host) {
    return {&host.GetMixer(), [&host](int milliseconds) { host.Vibrate(milliseconds); },
            [&host](const std::string& line) { host.Announce(line); },
            [&host](const std::string& text, const std::string& link) { return host.Share(text, link); }};
}

}  // namespace game
