// Screen size, safe area, the primary pointer and the keys pressed, as the host reports them each frame.
//
// Screen points are pixels with the origin at the BOTTOM-LEFT corner and y up (the game's convention;
// the draw list flips to its top-left space when drawing).
#pragma once

#include <vector>

#include "engine/drawing/keys.h"
#include "engine/math/vec.h"

namespace engine {

struct Screen {
    static int width;
    static int height;
    // The part of the screen not covered by notches or rounded corners (same space as screen points).
    static Rect safeArea;

    static void SetSize(int w, int h) {
        width = w;
        height = h;
        safeArea = Rect{0, 0, static_cast<float>(w), static_cast<float>(h)};
    }
};

// The primary pointer (left mouse button or the first finger).
struct PointerState {
    bool pressedThisFrame = false;
    bool held = false;
    bool releasedThisFrame = false;
    Vec2 position{};  // screen point, bottom-left origin
};

struct Input {
    static PointerState pointer;
    // The keys pressed since the last frame, in the order they came.
    static std::vector<KeyPress> keys;
    // Clears the per-frame edges and keys; the host calls it before reporting a new frame's events.
    static void BeginFrame() {
        pointer.pressedThisFrame = false;
        pointer.releasedThisFrame = false;
        keys.clear();
    }
};

}  // namespace engine
