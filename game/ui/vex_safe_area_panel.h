// Fits a UI panel to the screen's safe area (the part no notch or rounded corner covers), at its
// first frame and again whenever the screen or its safe area changes (a turned phone, a resized page).
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/rect_transform.h"

namespace game {

class Vex_SafeAreaPanel : public engine::Behaviour<Vex_SafeAreaPanel> {
public:
    engine::Ref<engine::RectTransform> panel;  // the rect of its own object, found at creation

    void RemapRefs(const engine::RefRemap& remap) override { remap(panel); }
    void Awake() override;
    void Start() override { ApplySafeArea(); }
    void Update() override;

    // Anchors from the safe area as fractions of the screen; the panel's offsets stay as they are.
    void ApplySafeArea();

private:
    engine::Rect appliedFor{-1, -1, -1, -1};  // the screen and safe area the anchors were made for
    engine::Rect appliedSafe{-1, -1, -1, -1};
};

}  // namespace game
