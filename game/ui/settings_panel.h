// The HUD's settings: a button opening a small panel with the Sound, Music, Hint, Scan mode and
// Reduce motion switches. Sound and Music write the player record and are heard at once; Hint, Scan
// mode and Reduce motion are preferences of this install (see MoveHint, KeyFocus and Motion). The
// switches show their state whenever the panel opens.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/vec.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace game {

class SettingsPanel : public engine::Behaviour<SettingsPanel> {
public:
    // What one switch shows: its track (coloured when on), its knob (right when on), its word.
    struct Switch {
        engine::Ref<engine::Button> Button;
        engine::Ref<engine::RectTransform> Knob;
        engine::Ref<engine::Text> StateText;
    };

    engine::Ref<engine::Button> SettingsButton;
    engine::Ref<engine::Button> CloseButton;
    engine::Ref<engine::SceneObject> PanelGO;
    Switch SoundToggle;
    Switch MusicToggle;
    Switch HintToggle;
    Switch ScanToggle;
    Switch MotionToggle;
    engine::Color OnColor = engine::Color::White();
    engine::Color OffColor = engine::Color::White();
    // How far the knob sits from the track's middle.
    float KnobTravel = 40;

    void RemapRefs(const engine::RefRemap& remap) override;
    void Awake() override;

    void ShowPanel();
    void HidePanel();
    bool IsOpen() const;
    void OnSoundToggle();
    void OnMusicToggle();
    void OnHintToggle();
    void OnScanToggle();
    void OnMotionToggle();
    // The switches as the record and the preferences have them.
    void UpdateToggles();

private:
    void Show(const Switch& toggle, bool on);
};

}  // namespace game
