// Keeps the drag line's bar on the board: the marker rides on the dragged piece, centred on it, and
// at a piece near the edge its full length would reach out over the score below the board. Each
// frame the bar is cut back to the part of its length that lies inside the board's frame.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/world/mesh_renderer.h"

namespace game {

class LineMarkerFit : public engine::Behaviour<LineMarkerFit> {
public:
    static constexpr float kLength = 2.6f;
    engine::Ref<engine::MeshRenderer> Bar;
    float length = kLength;  // along the bar's own y, centred on the marker
    float inset = 0.1f;      // kept clear of the frame's edge, world units

    void RemapRefs(const engine::RefRemap& remap) override { remap(Bar); }
    void Update() override;
};

}  // namespace game
