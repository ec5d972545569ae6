// Shared set-up of the screen tests: the shipped configuration and screens, a 540 x 960 screen, and
// the game's managers built as the game scene builds them (the game manager opens the theme's HUD).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/scene.h"
#include "engine/drawing/screen.h"
#include "engine/events/event_bus.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_input.h"
#include "game/config/gui_configuration.h"
#include "game/content/screens.h"
#include "game/flow/game_manager.h"
#include "game/flow/game_scene.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/input/input_lock.h"
#include "game/ui/gui_manager.h"
#include "game/ui/gui_screen.h"
#include "spine_fixture.h"

namespace ui_test {

inline constexpr double kStep = 1.0 / 60.0;

class UITest : public spine_test::SpineTest {
protected:
    void SetUp() override {
        SpineTest::SetUp();
        ASSERT_EQ(game::Startup(), 0);
        spine_test::UseShippedConfiguration(scene);
        game::RegisterScreenContent(game::GUIConfiguration::instance());
        engine::Screen::SetSize(540, 960);
        engine::UIInput::touchEnabled = true;
    }
    void TearDown() override {
        scene.Clear();
        engine::UIInput::touchEnabled = true;
        engine::Screen::SetSize(540, 960);
        SpineTest::TearDown();
    }

    // The managers the screens talk to, woken together.
    void BuildManagers() {
        engine::SceneObject& root = scene.CreateObject("Game");
        root.SetActive(false);
        gameplay = &root.CreateChild("GameplayManager").AddComponent<game::GameplayManager>();
        root.CreateChild("InputLock").AddComponent<game::InputLock>();
        gui = &root.CreateChild("GUIManager").AddComponent<game::GUIManager>();
        gm = &root.CreateChild("GameManager").AddComponent<game::GameManager>();
        root.SetActive(true);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Frame(kStep);
    }
    void Seconds(double seconds) { Frames(static_cast<int>(std::ceil(seconds / kStep - 1e-6))); }

    game::PlayerProgress& Record() { return gm->Progress; }
    game::GUIScreen* Hud() const { return gm ? gm->currentGameplayScreen.Get() : nullptr; }

    // A named object under a screen, inactive ones included.
    static engine::SceneObject* Part(game::GUIScreen* screen, const std::string& name) {
        return screen ? screen->Object().FindInDescendants(name) : nullptr;
    }
    template <class T>
    static T* Part(game::GUIScreen* screen, const std::string& name) {
        engine::SceneObject* object = Part(screen, name);
        return object ? object->GetComponent<T>() : nullptr;
    }
    // Clicks a button of the screen by name, as a finger would.
    static bool Click(game::GUIScreen* screen, const std::string& name) {
        auto* button = Part<engine::Button>(screen, name);
        return button && engine::UIInput::Click(*button);
    }

    engine::Scene scene;
    game::GameplayManager* gameplay = nullptr;
    game::GUIManager* gui = nullptr;
    game::GameManager* gm = nullptr;
};

// Records the broadcasts of one event without arguments, or with one argument of type A.
template <class... A>
struct EventCounter {
    int count = 0;
    void On(A...) { ++count; }
    explicit EventCounter(const engine::Event<A...>& event) : event_(event) {
        engine::Bus().Subscribe(event_, this, &EventCounter::On);
    }
    ~EventCounter() { engine::Bus().Unsubscribe(event_, this, &EventCounter::On); }

private:
    engine::Event<A...> event_;
};

}  // namespace ui_test
