/*
 * Watches the save state and puts up a single card for the first problem found. Update chooses the
 * wording and hands it to Show, which sets shownThisRun; from then on Update returns at once.
 * Dismiss hides the card but leaves the flag set, so the card stays away until ForgetShown clears
 * it.
 */
#include "game/ui/save_notice.h"

#include "engine/core/scene_object.h"
#include "game/persistence/player_progress.h"
#include "game/persistence/player_progress_helper.h"

namespace game {
namespace {

// Once per run, not once per scene: the in-game restart builds a new notice.
bool shownThisRun = false;

}  // namespace

void SaveNotice::RemapRefs(const engine::RefRemap& remap) {
    remap(PanelGO);
    remap(TitleText);
    remap(MessageText);
    remap(DismissButton);
}

void SaveNotice::Awake() {
    if (engine::Button* ok = DismissButton.Get()) ok->onClick.AddListener([this] { Dismiss(); });
}

void SaveNotice::Update() {
    if (shownThisRun) return;
    const SaveFileState& state = PlayerProgressHelper::State();
    // The order sets the priority: with cannotOpen set and failedSaves at 3, only the first
    // message appears, and the other is not shown later.
    if (state.cannotOpen)
        Show("PROGRESS IS NOT SAVED",
             "The save file cannot be opened,\nso this game is neither loaded nor saved.");
    else if (state.failedSaves > 0)
        Show("PROGRESS NOT SAVED", "The game could not write its save file\n(a full or read-only disk?).");
    else if (!state.keptAside.empty())
        Show("PROGRESS PARTLY READ", "Some of it could not be read; a copy of\nthe save file is kept as " +
                                         state.keptAside.filename().string() + ".");
}

void SaveNotice::Show(const std::string& title, const std::string& message) {
    // Set before the references are looked up, so the notice counts as shown even if the panel
    // reference is empty.
    shownThisRun = true;
    if (engine::Text* text = TitleText.Get()) text->text = title;
    if (engine::Text* text = MessageText.Get()) text->text = message;
    if (engine::SceneObject* panel = PanelGO.Get()) panel->SetActive(true);
}

void SaveNotice::Dismiss() {
    if (engine::SceneObject* panel = PanelGO.Get()) panel->SetActive(false);
}

bool SaveNotice::IsShown() const {
    const engine::SceneObject* panel = PanelGO.Get();
    // Also false while a parent of the panel is inactive, even if the panel itself is switched on.
    return panel && panel->ActiveInHierarchy();
}

void SaveNotice::ForgetShown() {
    shownThisRun = false;
}

}  // namespace game
