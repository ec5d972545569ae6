// Where the game sits in a window of any shape: the largest rectangle of the game's proportions,
// centred, with bars on the sides left over, the way a phone game shows on a desktop. Plain
// arithmetic in drawable pixels (origin top-left, y down), shared by the window and its tests.
#pragma once

#include "engine/math/vec.h"

namespace engine {

struct GameArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    // The largest aspectWidth : aspectHeight rectangle centred in the drawable (sides rounded down,
    // never below one pixel). An aspect side that is not positive means no fixed proportions: the
    // whole drawable. An empty drawable gives an empty area.
    static GameArea Fit(int drawableWidth, int drawableHeight, int aspectWidth, int aspectHeight);

    // True when the area leaves no bars in a drawable of this size.
    bool Covers(int drawableWidth, int drawableHeight) const;
    // A drawable point inside the area (its right and bottom edges are outside, as pixels are).
    bool Contains(Vec2 drawablePoint) const;
    // A drawable point in the area's own pixels (origin its top-left, y down), clamped to its edges,
    // so a drag that wanders onto the bars stays on the game's border.
    Vec2 ToLocal(Vec2 drawablePoint) const;

    // The bars: the frame's clear colour taken most of the way to a dark neutral grey, so a light
    // theme does not glare beside the game and a dark one still matches it. Always opaque.
    static Color BarColor(Color clear);

    bool operator==(const GameArea&) const = default;
};

}  // namespace engine
