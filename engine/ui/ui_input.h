// Pointer handling for the UI: each frame it reads the primary pointer, finds the topmost pointer
// target under it and clicks a button that was pressed and released on it.
#pragma once

#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/math/vec.h"

namespace engine {

class Button;
class Graphic;

class UIInput : public SceneSystem {
public:
    // The global UI touch switch: while off, no button is pressed or clicked (the game's input lock).
    static bool touchEnabled;

    void Advance(Scene& scene) override;
    void OnSceneCleared() override { pressed_.Reset(); }

    Button* PressedButton() const { return pressed_.Get(); }

    // The topmost pointer target under a screen point (bottom-left origin), or nullptr: canvases by
    // sortingOrder, then drawing order within a canvas. Inactive objects and everything under a
    // CanvasGroup with blocksRaycasts off are passed through; opacity does not matter.
    static Graphic* HitTest(Scene& scene, Vec2 screenPoint);
    static Graphic* HitTest(Vec2 screenPoint);  // in the running scene
    // Something of the UI is under the point and takes the pointer (the game's drag input asks).
    static bool IsPointerOverBlockingUI(Vec2 screenPoint);

    // Clicks the centre of the button through the same hit test, as a finger would. False (and no
    // click) when something else is on top there, the button is hidden or not interactable, or the
    // touch switch is off.
    static bool Click(Button& button);

private:
    Ref<Button> pressed_;
};

}  // namespace engine
