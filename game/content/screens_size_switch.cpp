// The board-size switch of the HUD: one button in the bottom-right corner names the other size, and a
// question asks before the running board is given up.
#include <string>

#include "game/content/screens_parts.h"
#include "game/ui/level_size_button.h"

namespace game::screens_kit {

void BuildLevelSizeSwitch(engine::SceneObject& root, engine::SceneObject& safe, const Look& look) {
    using engine::Vec2;
    constexpr Vec2 kCorner{-170, 150};
    engine::SceneObject& area = Fill(safe, "LevelSize").Object();
    auto& sizes = area.AddComponent<LevelSizeButton>();
    sizes.ButtonsCornerRT = &At(area, "ButtonsCorner", {1, 0}, kCorner, {10, 10});
    sizes.ButtonsCenterRT = &At(BoardArea(area).Object(), "ButtonsCenter", {0.5f, 0.5f}, {0, 0}, {10, 10});
    for (const std::string size : {"4x4", "3x3"}) {
        engine::Button& button =
            AddButton(area, "Button" + size, {1, 0}, kCorner, {230, 120}, size, 56, look.card, look.text);
        AddText(At(button.Object(), "Caption", {0.5f, 0}, {0, -30}, {260, 44}).Object(), "BOARD", 32,
                look.softText, true);
        button.spokenName = size + " board";
        button.Object().SetActive(false);
        (size == "4x4" ? sizes.Button4x4 : sizes.Button3x3) = &button;
    }

    // Over the whole screen, so the board cannot be played while the question is open.
    engine::SceneObject& panel = Fill(root, "ConfirmPanel").Object();
    Veil(panel);
    engine::SceneObject& card = Card(panel, {0, 0}, {940, 720}, look.card);
    sizes.ConfirmQuestionText = &AddText(
        At(card, "ConfirmQuestionText", {0.5f, 0.5f}, {0, 110}, {860, 380}).Object(), "", 50, look.text);
    sizes.ButtonYes = &AddButton(card, "ButtonYes", {0.5f, 0.5f}, {-210, -230}, {360, 140}, "YES", 60,
                                 look.button, look.onButton);
    sizes.ButtonNo =
        &AddButton(card, "ButtonNo", {0.5f, 0.5f}, {210, -230}, {360, 140}, "NO", 60, look.track, look.text);
    sizes.ButtonNo->cancel = true;
    sizes.ConfirmPanelGO = &panel;
    panel.SetActive(false);
}

}  // namespace game::screens_kit
