/*
 * Works out a button's state afresh on each call from its own flag, the CanvasGroups on and above
 * it and UIInput's pressed button, and finds which button a graphic belongs to.
 */
#include "engine/ui/button.h"

#include "engine/core/scene.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_input.h"

namespace engine {

bool Button::IsInteractable() const {
    return interactable && IsActiveAndEnabled() && IsAlive() && UIGroupState::At(Object()).interactable;
}

bool Button::IsPressed() const {
    Scene* scene = GetScene();
    return scene && scene->System<UIInput>().PressedButton() == this;
}

Graphic* Button::TargetGraphic() const {
    if (Graphic* g = targetGraphic.Get()) return g;
    return Object().GetComponent<Image>();
}

Color Button::Tint() const {
    // Tested first, so a button disabled while held shows disabledTint.
    if (!IsInteractable()) return disabledTint;
    return IsPressed() ? pressedTint : Color::White();
}

Button* Button::Owning(const Graphic& target) {
    for (const SceneObject* o = &target.Object(); o; o = o->Parent()) {
        Button* owner = nullptr;
        o->ForEachComponent<Button>([&](Button& b) {
            if (!owner && b.IsActiveAndEnabled()) owner = &b;
        });
        if (owner) return owner;
        // Checked after the object's own buttons, so one on the canvas root still counts.
        if (UILayout::IsCanvasRoot(*o)) break;
    }
    return nullptr;
}

}  // namespace engine
