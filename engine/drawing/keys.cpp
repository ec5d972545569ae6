/*
 * Translates key presses to text and back through one table, which both directions scan from the
 * front. Shift is handled outside the table, as a prefix.
 */
#include "engine/drawing/keys.h"

#include <array>
#include <cctype>
#include <utility>

namespace engine {
namespace {

// Order matters: KeyName takes the first entry for a key, so the aliases "return" and "esc" must
// stay behind "enter" and "escape".
constexpr std::array<std::pair<const char*, Key>, 10> kNames{{
    {"left", Key::Left},
    {"right", Key::Right},
    {"up", Key::Up},
    {"down", Key::Down},
    {"tab", Key::Tab},
    {"enter", Key::Enter},
    {"space", Key::Space},
    {"escape", Key::Escape},
    {"return", Key::Enter},
    {"esc", Key::Escape},
}};

std::string Lower(std::string_view text) {
    std::string out(text);
    // tolower is undefined for negative values other than EOF, which a plain char may hold.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

std::string KeyName(KeyPress press) {
    for (const auto& [name, key] : kNames)
        if (key == press.key) return std::string(press.shift ? "shift+" : "") + name;
    return "?";
}

std::optional<KeyPress> KeyFromName(std::string_view name) {
    std::string word = Lower(name);
    KeyPress press;
    constexpr std::string_view kShift = "shift+";
    // Strips one prefix only: "Shift+Tab" becomes "tab" with shift set, while "shift+shift+tab"
    // leaves "shift+tab", which matches nothing.
    if (word.substr(0, kShift.size()) == kShift) {
        press.shift = true;
        word.erase(0, kShift.size());
    }
    for (const auto& [text, key] : kNames)
        if (word == text) {
            press.key = key;
            return press;
        }
    return std::nullopt;
}

const char* KeyNames() {
    return "left, right, up, down, tab, enter, space, escape, each with shift+ in front for Shift";
}

}  // namespace engine
