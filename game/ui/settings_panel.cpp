/*
 * Runs a panel of five on/off switches whose state is kept elsewhere: sound and music in the
 * player record, the others behind MoveHint, KeyFocus and Motion. A tap reads the stored value,
 * sets its opposite and calls UpdateToggles, which reads all five back and draws them through
 * Show. The panel holds no copy of the values, so the drawing follows what was really stored.
 */
#include "game/ui/settings_panel.h"

#include "engine/ui/image.h"
#include "game/audio/audio_manager.h"
#include "game/core/game_context.h"
#include "game/core/motion.h"
#include "game/persistence/player_progress.h"
#include "game/ui/key_focus.h"
#include "game/ui/move_hint.h"

namespace game {

void SettingsPanel::RemapRefs(const engine::RefRemap& remap) {
    remap(SettingsButton);
    remap(CloseButton);
    remap(PanelGO);
    // Each switch holds three references, and a new switch has to join this list as well as Awake
    // and UpdateToggles.
    for (Switch* toggle : {&SoundToggle, &MusicToggle, &HintToggle, &ScanToggle, &MotionToggle}) {
        remap(toggle->Button);
        remap(toggle->Knob);
        remap(toggle->StateText);
    }
}

void SettingsPanel::Awake() {
    if (engine::Button* open = SettingsButton.Get()) open->onClick.AddListener([this] { ShowPanel(); });
    if (engine::Button* close = CloseButton.Get()) close->onClick.AddListener([this] { HidePanel(); });
    if (engine::Button* sound = SoundToggle.Button.Get())
        sound->onClick.AddListener([this] { OnSoundToggle(); });
    if (engine::Button* music = MusicToggle.Button.Get())
        music->onClick.AddListener([this] { OnMusicToggle(); });
    if (engine::Button* hint = HintToggle.Button.Get()) hint->onClick.AddListener([this] { OnHintToggle(); });
    if (engine::Button* scan = ScanToggle.Button.Get()) scan->onClick.AddListener([this] { OnScanToggle(); });
    if (engine::Button* motion = MotionToggle.Button.Get())
        motion->onClick.AddListener([this] { OnMotionToggle(); });
    UpdateToggles();
}

void SettingsPanel::ShowPanel() {
    // Redrawn before the panel appears, since the values may have changed elsewhere while it was
    // closed.
    UpdateToggles();
    if (engine::SceneObject* panel = PanelGO.Get()) panel->SetActive(true);
}

void SettingsPanel::HidePanel() {
    if (engine::SceneObject* panel = PanelGO.Get()) panel->SetActive(false);
}

bool SettingsPanel::IsOpen() const {
    const engine::SceneObject* panel = PanelGO.Get();
    // Reads the panel's own flag, so it stays true while a parent is hidden; a missing panel
    // counts as closed.
    return panel && panel->ActiveSelf();
}

void SettingsPanel::OnSoundToggle() {
    // The new value comes from the record, not from the knob's position, so a switch drawn out of
    // date cannot set the wrong value.
    AudioManager::instance()->SetSfxOn(!GameContext::Of(*this).Record().sfxOn);
    UpdateToggles();
}

void SettingsPanel::OnMusicToggle() {
    AudioManager::instance()->SetMusicOn(!GameContext::Of(*this).Record().musicOn);
    UpdateToggles();
}

void SettingsPanel::OnHintToggle() {
    MoveHint::SetHintOn(!MoveHint::HintOn());
    UpdateToggles();
}

void SettingsPanel::OnScanToggle() {
    KeyFocus::SetScanOn(!KeyFocus::ScanOn());
    UpdateToggles();
}

void SettingsPanel::OnMotionToggle() {
    Motion::SetReduced(!Motion::Reduced());
    UpdateToggles();
}

void SettingsPanel::UpdateToggles() {
    const PlayerProgress& record = GameContext::Of(*this).Record();
    Show(SoundToggle, record.sfxOn);
    Show(MusicToggle, record.musicOn);
    Show(HintToggle, MoveHint::HintOn());
    Show(ScanToggle, KeyFocus::ScanOn());
    // On here means that motion is reduced, not that animations are running.
    Show(MotionToggle, Motion::Reduced());
}

// Draws one switch; a missing button, knob or word is skipped and the remaining parts are still
// drawn.
void SettingsPanel::Show(const Switch& toggle, bool on) {
    if (engine::Button* button = toggle.Button.Get())
        if (auto* track = button->Object().GetComponent<engine::Image>())
            track->color = on ? OnColor : OffColor;
    // Only x changes, so the knob keeps its height from the layout. With KnobTravel at 40 it sits
    // at 40 when on and at -40 when off, while the word sits at -36 or 36.
    if (engine::RectTransform* knob = toggle.Knob.Get())
        knob->anchoredPosition.x = on ? KnobTravel : -KnobTravel;
    if (engine::Text* word = toggle.StateText.Get()) {
        word->text = on ? "ON" : "OFF";
        // The word sits on the side the knob has left.
        if (auto* rect = word->Object().GetComponent<engine::RectTransform>())
            rect->anchoredPosition.x = on ? -KnobTravel * 0.9f : KnobTravel * 0.9f;
    }
}

}  // namespace game
