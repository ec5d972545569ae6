// What the commands of the list being drawn have left on the target, so that a later command can do
// less: the pixels each may have touched, and whether they hold one known opaque colour (an opaque
// upright shape: its rectangle, corner radius and colour). A translucent shape wholly over such a one
// is painted opaque in the colour blending would give, and an image whose middle an opaque shape
// drawn a little later hides is blended only around it: the software renderer fills many times
// faster than it blends.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/drawing/color_bytes.h"
#include "engine/drawing/draw_list.h"

namespace engine::canvas {

class Occlusion {
public:
    // A new list; `cleared`: the whole view was just painted opaque in `clearColor`.
    void Begin(DrawCommands list, Rect view, bool cleared, ColorBytes clearColor);
    // The command about to be drawn (its index in the list).
    void At(std::size_t index) { next = index + 1; }
    void End();

    // Pixels a command may have touched (already cut to the view), of no colour known.
    void Touched(Rect box);
    // Pixels an upright shape painted (cut to the view): one colour all over when opaque.
    void Painted(Rect box, Rect shape, float radius, ColorBytes color);

    // The opaque colour wholly under `box` (within the view), if the list's earlier commands say so.
    bool SolidUnder(Rect box, ColorBytes& color) const;
    // The largest part of `box` an opaque upright shape among the next few commands paints over
    // whatever is there (empty if none does, or a clip changes first).
    Rect CoveredSoon(Rect box) const;

private:
    struct Mark {
        Rect box;  // within the view
        bool solid = false;
        Rect shape;
        float radius = 0;
        ColorBytes color{};
    };
    static constexpr std::size_t kCoverLookahead = 48;

    std::vector<Mark> marks;            // the list's commands so far, in order
    DrawCommands upcoming{nullptr, 0};  // the list being drawn
    std::size_t next = 0;               // the index of its next command
};

}  // namespace engine::canvas
