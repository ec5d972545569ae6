// The smaller screens: the tutorial's text, the reshuffle notice, the coins card and the sample
// screen.
#include <string>

#include "engine/ui/button.h"
#include "game/content/screens_parts.h"
#include "game/tutorial/tutorial_screen.h"
#include "game/ui/gui_manager.h"
#include "game/ui/vex_safe_area_panel.h"

namespace game::screens_kit {
namespace {

using engine::Vec2;
constexpr Vec2 kCentre{0.5f, 0.5f};

// A template button cannot point at the screen it will be cloned into; the screen binds it when it
// opens, through a callback it is handed itself in.
void OnClick(GUIScreen& screen, const std::string& buttonName, void (*action)(GUIScreen&)) {
    screen.PreOpenEvent.push_back([buttonName, action](GUIScreen& self) {
        engine::SceneObject* object = self.Object().FindInDescendants(buttonName);
        auto* button = object ? object->GetComponent<engine::Button>() : nullptr;
        if (!button) return;
        GUIScreen* target = &self;
        button->onClick.AddListener([target, action] { action(*target); });
    });
}

void CloseOnClick(GUIScreen& screen, const std::string& buttonName) {
    OnClick(screen, buttonName, [](GUIScreen& self) { self.ClosePopup(); });
}

// The screen scripts' way: the screen manager removes the screen's type at once.
void RemoveOnClick(GUIScreen& screen, const std::string& buttonName) {
    OnClick(screen, buttonName,
            [](GUIScreen& self) { GUIManager::instance()->RemoveGUIScreen(self.screenType); });
}

}  // namespace

void BuildTutorialScreen(const std::string& name) {
    const Look look = DarkLook();
    // Under the HUD, so the HUD's panels dim the words as they dim the board.
    GUIScreen& screen = ScreenRoot(name, GUIScreenType::Tutorial, 5);
    // Only words: the board below keeps every touch.
    screen.ScreenIsInteractable = false;
    engine::SceneObject& root = screen.Object();
    engine::SceneObject& back = At(root, "TutorialBackImage", {0.5f, 0}, {0, 322}, {980, 140}).Object();
    auto& image = AddImage(back, look.card.WithAlpha(0.92f), 40);
    // Empty until the tutorial gives the first demonstration its words.
    auto& text =
        AddText(At(back, "TutorialText", kCentre, {0, 0}, {940, 120}).Object(), "", 48, look.text, true);
    auto& tutorial = root.AddComponent<TutorialScreen>();
    tutorial.TutorialBackImage = &image;
    tutorial.TutorialText = &text;
}

void BuildReshuffleScreen(const std::string& name) {
    GUIScreen& screen = ScreenRoot(name, GUIScreenType::Reshuffle, 40);
    screen.ScreenIsInteractable = false;
    // A notice: it leaves by itself.
    screen.PostOpenEvent.push_back([](GUIScreen& self) { self.ClosePopup(1.5f); });
    engine::SceneObject& safe = Fill(screen.Object(), "SafeArea").Object();
    safe.AddComponent<Vex_SafeAreaPanel>();
    engine::SceneObject& pill = At(BoardArea(safe).Object(), "Notice", kCentre, {0, 0}, {900, 220}).Object();
    AddImage(pill, kDim.WithAlpha(0.85f), 48);
    AddText(Fill(pill, "Text").Object(), "No moves left\nShuffling the board", 58, engine::Color::White(),
            true);
}

void BuildCoinsScreen(const std::string& name) {
    const Look look = LightLook();
    GUIScreen& screen = ScreenRoot(name, GUIScreenType::CoinsCollection, 60);
    engine::SceneObject& root = screen.Object();
    Veil(root);
    engine::SceneObject& card = Card(root, {0, 0}, {860, 640}, look.card);
    engine::SceneObject& coin = At(card, "Coin", kCentre, {0, 150}, {170, 170}).Object();
    AddImage(coin, kGold, 85);
    AddText(coin, "C", 100, look.text, true);
    AddText(At(card, "Title", kCentre, {0, -30}, {800, 110}).Object(), "COINS COLLECTED", 70, look.text,
            true);
    AddButton(card, "CloseButton", kCentre, {0, -210}, {420, 140}, "CLOSE", 60, look.button, look.onButton)
        .cancel = true;
    CloseOnClick(screen, "CloseButton");
}

void BuildExampleScreen(const std::string& name) {
    const Look look = LightLook();
    GUIScreen& screen = ScreenRoot(name, GUIScreenType::Example, 70);
    engine::SceneObject& root = screen.Object();
    Veil(root);
    engine::SceneObject& card = Card(root, {0, 0}, {860, 560}, look.card);
    AddText(At(card, "Title", kCentre, {0, 120}, {800, 110}).Object(), "EXAMPLE SCREEN", 70, look.text, true);
    AddButton(card, "CloseButton", kCentre, {0, -130}, {420, 140}, "CLOSE", 60, look.button, look.onButton)
        .cancel = true;
    RemoveOnClick(screen, "CloseButton");
}

}  // namespace game::screens_kit
