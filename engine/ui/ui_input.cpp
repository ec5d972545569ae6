/*
 * Turns a press and a release into a button click. Advance remembers the button that owns the
 * topmost target under the press, and on release fires it only if that button is hit again and is
 * interactable. Click takes a shorter path, running the same hit test at the button's centre
 * without touching the remembered press. The touch switch gates both paths but not HitTest itself.
 */
#include "engine/ui/ui_input.h"

#include <algorithm>

#include "engine/drawing/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_tree.h"

namespace engine {

bool UIInput::touchEnabled = true;

namespace {

Graphic* TopmostIn(Canvas& canvas, Vec2 point) {
    Graphic* hit = nullptr;
    // Later in drawing order is drawn above: the last target found wins.
    UITree::Walk(canvas, [&](SceneObject& object, const UIFrame& frame, const UIGroupState& groups) {
        if (!groups.blocksRaycasts) return false;
        bool inside = false;
        // The rect is worked out at most once per object, and only when it has an eligible
        // graphic.
        bool insideKnown = false;
        object.ForEachComponent<Graphic>([&](Graphic& g) {
            if (!g.raycastTarget || !g.IsActiveAndEnabled() || !g.IsAlive()) return;
            if (!insideKnown) {
                const Rect r = frame.ScreenRect();
                inside = r.width > 0 && r.height > 0 && r.Contains(point);
                insideKnown = true;
            }
            if (inside) hit = &g;
        });
        return true;
    });
    return hit;
}

}  // namespace

Graphic* UIInput::HitTest(Scene& scene, Vec2 screenPoint) {
    // A kept buffer: a hit test may run every frame (the hint watches for a panel over its piece).
    thread_local std::vector<Canvas*> canvases;
    UITree::CanvasesInDrawOrder(scene, canvases);
    // The list is in drawing order, so going backwards tries the top canvas first.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it)
        if (Graphic* hit = TopmostIn(**it, screenPoint)) return hit;
    return nullptr;
}

Graphic* UIInput::HitTest(Vec2 screenPoint) {
    Scene* scene = Scene::CurrentOrNull();
    return scene ? HitTest(*scene, screenPoint) : nullptr;
}

bool UIInput::IsPointerOverBlockingUI(Vec2 screenPoint) {
    return HitTest(screenPoint) != nullptr;
}

bool UIInput::Click(Button& button) {
    Scene* scene = button.GetScene();
    if (!touchEnabled || !scene || !button.IsActiveAndEnabled() || !button.IsAlive()) return false;
    const Vec2 centre = UILayout::FrameOf(button.Object()).ScreenRect().Center();
    Graphic* hit = HitTest(*scene, centre);
    if (!hit || Button::Owning(*hit) != &button || !button.IsInteractable()) return false;
    button.onClick.Invoke();
    return true;
}

void UIInput::Advance(Scene& scene) {
    const PointerState& pointer = Input::pointer;
    if (pointer.pressedThisFrame) {
        // Cleared even while touch is off, so a later release cannot click a button from an
        // earlier press.
        pressed_.Reset();
        if (touchEnabled)
            if (Graphic* hit = HitTest(scene, pointer.position)) pressed_ = Button::Owning(*hit);
    }
    // Handled after the press, so a tap that starts and ends within one frame still clicks.
    if (pointer.releasedThisFrame) {
        Button* pressed = pressed_.Get();
        // Reset before the early return and the listeners, so neither leaves a button counted as
        // pressed.
        pressed_.Reset();
        if (!pressed || !touchEnabled) return;
        Graphic* hit = HitTest(scene, pointer.position);
        if (hit && Button::Owning(*hit) == pressed && pressed->IsInteractable()) pressed->onClick.Invoke();
    }
}

}  // namespace engine
