// A drag marker (the line along the dragged row or column, the cross on the pressed piece, the spot
// the piece left): shown and hidden by switching the child that carries its look, so the marker
// itself can be moved, turned and re-parented while hidden.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace game {

class LineVisuals : public engine::Behaviour<LineVisuals> {
public:
    engine::Ref<engine::SceneObject> Visuals;

    void RemapRefs(const engine::RefRemap& remap) override { remap(Visuals); }

    void Show() {
        if (auto* v = Visuals.Get()) v->SetActive(true);
    }
    void Hide() {
        if (auto* v = Visuals.Get()) v->SetActive(false);
    }
};

}  // namespace game
