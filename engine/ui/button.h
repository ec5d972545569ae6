// A clickable UI element: hit through its own Image or any pointer target inside it, it fires onClick
// when the pointer is pressed and released on it while it (and every group above it) is interactable.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Button : public Behaviour<Button> {
public:
    bool interactable = true;
    UIEvent onClick;
    // The graphic tinted while pressed (or not interactable); none: the Image on this object.
    Ref<Graphic> targetGraphic;
    Color pressedTint{0.8f, 0.8f, 0.8f, 1};
    Color disabledTint = Color::White();
    // For the keys: what a screen reader calls the button (empty: the texts on it say it), and
    // whether Escape presses it (a panel's Close, a question's No).
    std::string spokenName;
    bool cancel = false;

    void RemapRefs(const RefRemap& remap) override { remap(targetGraphic); }

    // Its own flag, active and enabled, and every CanvasGroup above it interactable.
    bool IsInteractable() const;
    // The pointer went down on it and has not yet been released.
    bool IsPressed() const;
    Graphic* TargetGraphic() const;
    // The multiplier for the target graphic's colour in the current state.
    Color Tint() const;

    // The button a pointer target belongs to: the nearest active, enabled Button on it or above it
    // (up to its canvas), or nullptr.
    static Button* Owning(const Graphic& target);
};

}  // namespace engine
