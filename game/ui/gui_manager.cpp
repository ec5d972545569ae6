/*
 * Keeps a list of live screens so that a request by type finds the open one before a new one is
 * spawned from its template. Requests and removals by type first purge the list with DropGone, and
 * their loops rely on it. Screens leave the list by RemoveGUIScreen, by Forget or by that purge.
 */
#include "game/ui/gui_manager.h"
#include "game/core/game_context.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "game/config/gui_configuration.h"
#include "game/ui/gui_screen.h"
#include "game/ui/vex_gui_collection.h"
#include "game/ui/vex_gui_event_system_lock.h"

namespace game {

void GUIManager::Awake() {
    // The first manager to wake holds the place; a later one does not take it over.
    if (!_instance.Get()) _instance = this;
    Object().CreateChild("EventSystem").AddComponent<Vex_GUIEventSystemLock>();
    Vex_GUICollection::CreateLayer(Object());
}

void GUIManager::DropGone() {
    // A screen closed directly is destroyed at the end of its fade and must not be handed out again.
    AllOpenedUIScreens.erase(std::remove_if(AllOpenedUIScreens.begin(), AllOpenedUIScreens.end(),
                                            [](const engine::Ref<GUIScreen>& s) {
                                                const GUIScreen* screen = s.Get();
                                                return !screen || !screen->Object().IsAlive();
                                            }),
                             AllOpenedUIScreens.end());
}

void GUIManager::Forget(const GUIScreen& screen) {
    // Matches on the stored pointer, so it does not depend on whether Get() still yields a screen
    // that is being destroyed.
    AllOpenedUIScreens.erase(
        std::remove_if(AllOpenedUIScreens.begin(), AllOpenedUIScreens.end(),
                       [&](const engine::Ref<GUIScreen>& s) { return s.RawForRemap() == &screen; }),
        AllOpenedUIScreens.end());
}

GUIScreen* GUIManager::GetGUIScreen(GUIScreenType type, bool autoSetup, bool autoOpen) {
    // After this the listed refs resolve, which is why the loop below uses Get() without a null
    // check. On a match autoSetup and autoOpen are ignored.
    DropGone();
    for (const auto& listed : AllOpenedUIScreens)
        if (GUIScreen* screen = listed.Get(); screen->screenType == type) return screen;

    const engine::SceneObject* prototype = GameContext::Of(*this).GUIConfig().GetGUIScreen(type);
    if (!prototype) {
        engine::Log::Warning(std::string("GUIManager: no screen template for ") + ToString(type));
        return nullptr;
    }
    engine::Scene* scene = GetScene();
    if (!scene) return nullptr;
    engine::SceneObject& object = scene->Spawn(*prototype, nullptr);
    GUIScreen* screen = object.GetComponent<GUIScreen>();
    if (!screen) {
        engine::Log::Warning(std::string("GUIManager: the template of ") + ToString(type) +
                             " has no GUIScreen on its root");
        // Without this the spawned object would stay in the scene with nothing listing it.
        object.Destroy();
        return nullptr;
    }
    // The configuration's entry is what callers ask by, whatever the template says.
    screen->screenType = type;
    // Listed before setup and opening, so a request for the same type made during either finds
    // this screen and does not spawn a second.
    AllOpenedUIScreens.emplace_back(screen);
    if (autoSetup) screen->SetupPopup();
    if (autoOpen) screen->OpenPopup();
    return screen;
}

void GUIManager::RemoveGUIScreen(GUIScreenType type) {
    DropGone();
    for (auto it = AllOpenedUIScreens.begin(); it != AllOpenedUIScreens.end(); ++it) {
        GUIScreen* screen = it->Get();
        if (screen->screenType != type) continue;
        // Taken off the list before the close, so a request made during the fade-out gets a new
        // screen. The erase invalidates the iterator, hence the return right after.
        AllOpenedUIScreens.erase(it);
        screen->ClosePopup();
        return;
    }
}

void GUIManager::ButtonOnClick() {
    if (Vex_GUIEventSystemLock* lock = Vex_GUIEventSystemLock::instance.Get()) lock->LockForTime();
}

}  // namespace game
