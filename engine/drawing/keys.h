// The keys the game reads: the arrows, Tab, Enter, Space and Escape, each press with whether Shift
// was held. A host reports every press (and an arrow's repeats while it is held) in the frame it
// came; nothing is reported of the others or of a key's release.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class Key { Left, Right, Up, Down, Tab, Enter, Space, Escape };

struct KeyPress {
    Key key = Key::Space;
    bool shift = false;

    bool operator==(const KeyPress&) const = default;
};

// "left", "right", "up", "down", "tab", "enter", "space", "escape"; "shift+tab" with Shift.
std::string KeyName(KeyPress press);
// The names above in any case, "return" for enter and "esc" for escape too; none for anything else.
std::optional<KeyPress> KeyFromName(std::string_view name);
// Every name KeyFromName takes, for messages.
const char* KeyNames();

}  // namespace engine
