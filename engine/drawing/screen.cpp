/*
 * Defines the shared screen and input state, starting at 540 by 960.
 */
#include "engine/drawing/screen.h"

namespace engine {
int Screen::width = 540;
int Screen::height = 960;
Rect Screen::safeArea{0, 0, 540, 960};
PointerState Input::pointer{};
std::vector<KeyPress> Input::keys;
}  // namespace engine
