// A screen: the component on the root of every screen template. It is found again by its type, fades
// in when opened and fades out when closed, and then destroys its own object.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "game/core/gui_screen_type.h"

namespace game {

class GUIScreen : public engine::Behaviour<GUIScreen> {
public:
    // Templates are cloned, so a callback authored on a template cannot point at its own screen; it is
    // handed the screen instance it runs for instead.
    using Callback = std::function<void(GUIScreen&)>;

    GUIScreenType screenType = GUIScreenType::GameplayWhite;
    int SortOrder = 100;
    engine::Ref<engine::Canvas> canvas;
    engine::Ref<engine::CanvasGroup> viewCG;
    float ShowAnimTime = 0.3f;
    float CloseAnimTime = 0.3f;
    bool LockInputWhileOpen = false;
    bool ScreenIsInteractable = true;
    std::vector<Callback> PreOpenEvent;
    std::vector<Callback> PostOpenEvent;
    std::vector<Callback> PreCloseEvent;
    std::vector<Callback> PostCloseEvent;

    void RemapRefs(const engine::RefRemap& remap) override {
        remap(canvas);
        remap(viewCG);
    }

    // Transparent and inert, drawn at SortOrder.
    void SetupPopup();
    void OpenPopup();
    // Fades out, then destroys the screen's object.
    void ClosePopup();
    // After delay seconds of real time; at once when delay is not positive.
    void ClosePopup(float delay);
    void ForceVisibility(bool guiVisible);
    void LockInteractable();

    void OnPreShow();
    void OnPostShow();
    void OnPreClose();
    void OnPostClose();

    // A close has begun (the fade-out runs, or the object is about to go).
    bool IsClosing() const { return closing; }

    // Every button of the screen takes the short touch lock, so one tap cannot trigger two buttons.
    void Awake() override;
    // A screen closed directly leaves the manager's list when it goes.
    void OnDestroy() override;

private:
    static void Run(GUIScreen& screen, const std::vector<Callback>& callbacks);

    engine::tween::Tween fade;
    engine::tween::Tween delayedClose;
    bool closing = false;
};

}  // namespace game
