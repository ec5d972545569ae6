/*
 * Carries a screen from setup through opening and closing to its destruction. SetupPopup finds the
 * canvas group that the fades work on; without one, opening and closing skip straight to their
 * final step. Each stage runs its list of callbacks, and the end of a fade triggers the post
 * stage. One tween handle serves both fades, so starting one stops the other, and a close cannot
 * be taken back.
 */
#include "game/ui/gui_screen.h"

#include "engine/events/event_bus.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_tweens.h"
#include "game/core/message.h"
#include "game/ui/gui_manager.h"

namespace game {

void GUIScreen::Run(GUIScreen& screen, const std::vector<Callback>& callbacks) {
    // A callback may add to the list it is in; it runs from the next time on.
    const std::vector<Callback> snapshot = callbacks;
    for (const auto& call : snapshot)
        if (call) call(screen);
}

void GUIScreen::Awake() {
    for (auto* button : Object().GetComponentsInChildren<engine::Button>(true))
        button->onClick.AddListener([] {
            // Asks for an existing manager, so a tap does not create one.
            if (GUIManager* gui = GUIManager::Existing()) gui->ButtonOnClick();
        });
}

void GUIScreen::OnDestroy() {
    if (GUIManager* gui = GUIManager::Existing()) gui->Forget(*this);
}

void GUIScreen::SetupPopup() {
    canvas = Object().GetComponentInChildren<engine::Canvas>(true);
    if (engine::Canvas* c = canvas.Get()) c->sortingOrder = SortOrder;
    viewCG = Object().GetComponent<engine::CanvasGroup>();
    if (engine::CanvasGroup* group = viewCG.Get()) {
        group->alpha = 0;
        group->interactable = false;
        group->blocksRaycasts = false;
    }
}

void GUIScreen::OpenPopup() {
    OnPreShow();
    engine::CanvasGroup* group = viewCG.Get();
    if (!group) {
        // Never set up: nothing to fade, so it is open at once.
        OnPostShow();
        return;
    }
    // A screen that is not interactable keeps the inert state that SetupPopup gave it.
    if (ScreenIsInteractable) {
        group->interactable = true;
        group->blocksRaycasts = true;
    }
    fade.Kill();
    fade = engine::tween::Fade(*group, 1, ShowAnimTime).OnComplete([this] { OnPostShow(); });
}

void GUIScreen::ClosePopup() {
    // A second close would run the pre-close callbacks again and restart the fade. The flag is set
    // before those callbacks, so one that calls ClosePopup itself returns here.
    if (closing) return;
    closing = true;
    delayedClose.Kill();
    OnPreClose();
    engine::CanvasGroup* group = viewCG.Get();
    if (!group) {
        OnPostClose();
        return;
    }
    // Input is cut at the start of the fade, so the buttons of a vanishing screen no longer react.
    group->interactable = false;
    group->blocksRaycasts = false;
    // The fade-in must not report the screen open once it is closing.
    fade.Kill();
    fade = engine::tween::Fade(*group, 0, CloseAnimTime).OnComplete([this] { OnPostClose(); });
}

void GUIScreen::ClosePopup(float delay) {
    // Written as a negation so that a NaN delay also closes at once.
    if (!(delay > 0)) {
        ClosePopup();
        return;
    }
    // The latest call wins: a delay of 5 followed at once by a delay of 2 closes after 2 seconds.
    delayedClose.Kill();
    delayedClose = engine::tween::DelayedCall(
        *this, delay, [this] { ClosePopup(); }, true);
}

void GUIScreen::ForceVisibility(bool guiVisible) {
    // Changes the alpha only; whether the screen takes input stays as it was.
    if (engine::CanvasGroup* group = viewCG.Get()) group->alpha = guiVisible ? 1.f : 0.f;
}

void GUIScreen::LockInteractable() {
    engine::CanvasGroup* group = viewCG.Get();
    if (!group) return;
    group->interactable = false;
    group->blocksRaycasts = false;
}

void GUIScreen::OnPreShow() {
    Run(*this, PreOpenEvent);
    if (LockInputWhileOpen) engine::Bus().Broadcast(Message::LockInput, true);
}

void GUIScreen::OnPostShow() {
    Run(*this, PostOpenEvent);
}

void GUIScreen::OnPreClose() {
    Run(*this, PreCloseEvent);
}

void GUIScreen::OnPostClose() {
    // The callbacks run before the object is destroyed, so they still receive a live screen.
    Run(*this, PostCloseEvent);
    Object().Destroy();
}

}  // namespace game
