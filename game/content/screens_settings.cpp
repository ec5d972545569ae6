// The HUD's two small panels: the settings (Sound, Music, Hint, Scan mode and Reduce motion switches)
// and the question before a restart. Both cover the whole screen with a veil, so they hang off the
// root like the size question.
#include <string>

#include "game/content/screens_parts.h"
#include "game/ui/gameplay_screen.h"
#include "game/ui/settings_panel.h"

namespace game::screens_kit {
namespace {

using engine::Vec2;

constexpr Vec2 kMiddle{0.5f, 0.5f};
constexpr Vec2 kSwitchSize{200, 96};
constexpr float kKnob = 80;

// One row of the settings card: the word on the left, the switch on the right.
SettingsPanel::Switch BuildSwitch(engine::SceneObject& card, const std::string& name, const std::string& word,
                                  float y, const Look& look) {
    AddText(Place(card, name + "Label", kMiddle, kMiddle, {0, 0.5f}, {-420, y}, {540, 100}).Object(), word,
            64, look.text, true, engine::HorizontalAlign::Left);
    engine::SceneObject& object = At(card, name, kMiddle, {320, y}, kSwitchSize).Object();
    AddImage(object, look.track, kSwitchSize.y / 2, true);
    SettingsPanel::Switch toggle;
    toggle.Button = &object.AddComponent<engine::Button>();
    toggle.Button->spokenName = word;
    toggle.StateText = &AddText(At(object, "State", kMiddle, {0, 0}, {110, 60}).Object(), "ON", 48,
                                engine::Color::White(), true);
    auto& knob = At(object, "Knob", kMiddle, {0, 0}, {kKnob, kKnob});
    AddImage(knob.Object(), engine::Color::White(), kKnob / 2);
    toggle.Knob = &knob;
    return toggle;
}

void BuildSettings(engine::SceneObject& root, engine::SceneObject& bar, const Look& look) {
    auto& settings = root.AddComponent<SettingsPanel>();
    settings.SettingsButton = &AddButton(bar, "SettingsButton", {1, 0.5f}, {-230, 0}, {110, 110}, "\u2699",
                                         70, look.card, look.text);
    settings.SettingsButton->spokenName = "Settings";

    engine::SceneObject& panel = Fill(root, "SettingsPanel").Object();
    Veil(panel);
    engine::SceneObject& card = Card(panel, {0, 0}, {960, 1150}, look.card);
    AddText(At(card, "Title", kMiddle, {0, 465}, {760, 100}).Object(), "SETTINGS", 66, look.text, true);
    settings.SoundToggle = BuildSwitch(card, "SoundToggle", "Sound", 315, look);
    settings.MusicToggle = BuildSwitch(card, "MusicToggle", "Music", 165, look);
    settings.HintToggle = BuildSwitch(card, "HintToggle", "Hints", 15, look);
    // One switch plays the game: the focus steps on its own and Space or Enter selects.
    settings.ScanToggle = BuildSwitch(card, "ScanToggle", "Scan mode", -135, look);
    settings.MotionToggle = BuildSwitch(card, "MotionToggle", "Reduce motion", -285, look);
    settings.CloseButton = &AddButton(card, "SettingsClose", kMiddle, {0, -455}, {400, 130}, "DONE", 58,
                                      look.button, look.onButton);
    settings.CloseButton->cancel = true;
    settings.OnColor = kSwitchOn;
    settings.OffColor = look.switchOff;
    settings.PanelGO = &panel;
    panel.SetActive(false);
}

void BuildRestartConfirm(engine::SceneObject& root, GameplayScreen& hud, const Look& look) {
    engine::SceneObject& panel = Fill(root, "RestartConfirmPanel").Object();
    Veil(panel);
    engine::SceneObject& card = Card(panel, {0, 0}, {900, 640}, look.card);
    AddText(At(card, "Title", kMiddle, {0, 200}, {800, 100}).Object(), "RESTART?", 66, look.text, true);
    AddText(At(card, "Question", kMiddle, {0, 45}, {800, 190}).Object(),
            "Start a fresh board?\nThe score of this one still\ncounts toward your best.", 46, look.softText);
    hud.RestartYes = &AddButton(card, "RestartYes", kMiddle, {-200, -190}, {340, 130}, "YES", 58, kRed,
                                engine::Color::White());
    hud.RestartNo =
        &AddButton(card, "RestartNo", kMiddle, {200, -190}, {340, 130}, "NO", 58, look.track, look.text);
    hud.RestartNo->cancel = true;
    hud.RestartConfirmPanelGO = &panel;
    panel.SetActive(false);
}

}  // namespace

void BuildHudPanels(engine::SceneObject& root, engine::SceneObject& topBar, GameplayScreen& hud,
                    const Look& look) {
    BuildSettings(root, topBar, look);
    BuildRestartConfirm(root, hud, look);
}

}  // namespace game::screens_kit
