/*
 * Offers the player the other board size and, after a Yes, gives up the running board for one of
 * that size. Which button shows is worked out afresh from the unlock flag and the current board,
 * at Awake, on a new board and on the unlock. A click on either size button only opens the
 * question; the board changes in the Yes handler. The unlock also plays a reveal that brings the
 * 4x4 button from the centre to its corner.
 */
#include "game/ui/level_size_button.h"

#include "engine/events/event_bus.h"
#include "engine/tween/sequence.h"
#include "engine/tween/transform_tweens.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_tweens.h"
#include "game/board/board.h"
#include "game/config/gameplay_configuration.h"
#include "game/core/game_context.h"
#include "game/core/level_flow.h"
#include "game/core/message.h"
#include "game/core/motion.h"
#include "game/persistence/player_progress.h"
#include "game/ui/ui_place.h"

namespace game {
namespace {

constexpr float kRevealScale = 1.75f;
constexpr float kRevealWait = 0.55f;
constexpr float kRevealTime = 0.35f;

// Only the column count is looked at. With no board the answer is false, so the callers then treat
// 3x3 as the size on offer.
bool OnSmallBoard(const engine::Component& asking) {
    const Board* board = GameContext::Of(asking).Flow().LevelBoard();
    return board && board->ColumnCount() == 3;
}

void Show(const engine::Ref<engine::Button>& button, bool shown) {
    if (engine::Button* b = button.Get()) b->Object().SetActive(shown);
}

}  // namespace

void LevelSizeButton::RemapRefs(const engine::RefRemap& remap) {
    remap(Button3x3);
    remap(Button4x4);
    remap(ConfirmPanelGO);
    remap(ButtonYes);
    remap(ButtonNo);
    remap(ConfirmQuestionText);
    remap(ButtonsCornerRT);
    remap(ButtonsCenterRT);
}

void LevelSizeButton::Awake() {
    Listen(Message::OnBoardCreated, &LevelSizeButton::OnBoardCreated);
    Listen(Message::On4x4Unlocked, &LevelSizeButton::On4x4Unlocked);
    for (const auto& size : {Button3x3, Button4x4})
        if (engine::Button* b = size.Get()) b->onClick.AddListener([this] { ShowConfirmPanel(); });
    if (engine::Button* yes = ButtonYes.Get()) yes->onClick.AddListener([this] { OnYesButtonClick(); });
    if (engine::Button* no = ButtonNo.Get()) no->onClick.AddListener([this] { OnNoButtonClick(); });
    // A HUD that replaces another at a theme switch shows the buttons of the board in play.
    UpdateLevelSizeButtons();
}

void LevelSizeButton::OnBoardCreated(Board* /*board*/) {
    UpdateLevelSizeButtons();
}

// Reads the unlock flag from the record, so the flag must be set before On4x4Unlocked arrives, or
// the button stays hidden during its own reveal.
void LevelSizeButton::UpdateLevelSizeButtons() {
    if (!GameContext::Of(*this).Record().level4x4Unlocked) {
        Show(Button3x3, false);
        Show(Button4x4, false);
        return;
    }
    const bool small = OnSmallBoard(*this);
    Show(Button4x4, small);
    Show(Button3x3, !small);
}

void LevelSizeButton::ShowConfirmPanel() {
    const std::string size = OnSmallBoard(*this) ? "4x4" : "3x3";
    // The search resumes behind the inserted size: in "Play <SIZE>?" the match at 5 becomes "4x4"
    // and the next look starts at 8. An empty substring would match everywhere and insert for
    // ever, hence the check.
    std::string question = GameContext::Of(*this).GameplayConfig().LevelSizeConfirmText;
    if (!substring.empty())
        for (size_t at = question.find(substring); at != std::string::npos;
             at = question.find(substring, at + size.size()))
            question.replace(at, substring.size(), size);
    if (engine::Text* text = ConfirmQuestionText.Get()) text->text = question;
    if (engine::SceneObject* panel = ConfirmPanelGO.Get()) panel->SetActive(true);
}

void LevelSizeButton::HideConfirmPanel() {
    if (engine::SceneObject* panel = ConfirmPanelGO.Get()) panel->SetActive(false);
}

void LevelSizeButton::OnYesButtonClick() {
    HideConfirmPanel();
    // The size is worked out before GiveUpBoard runs, while the old board still decides which one
    // is the other.
    GameContext::Of(*this).Flow().GiveUpBoard(BoardGiveUp::SwitchTo(SwitchedLevelSize()));
}

Vector2Int LevelSizeButton::SwitchedLevelSize() const {
    return OnSmallBoard(*this) ? Vector2Int{4, 4} : Vector2Int{3, 3};
}

void LevelSizeButton::On4x4Unlocked() {
    UpdateLevelSizeButtons();
    engine::Button* button = Button4x4.Get();
    auto* rect = button ? button->Object().GetComponent<engine::RectTransform>() : nullptr;
    const engine::RectTransform* centre = ButtonsCenterRT.Get();
    const engine::RectTransform* corner = ButtonsCornerRT.Get();
    if (!rect || !centre || !corner) return;
    const engine::Vec2 rest = AnchoredPositionOver(*rect, *corner);
    // A reveal still waiting from an earlier call would otherwise move the button after this one
    // has placed it.
    revealDelay.Kill();
    if (Motion::Reduced()) {
        // Straight in its corner, faded in there.
        rect->anchoredPosition = rest;
        // An earlier reveal may have left the button enlarged.
        rect->GetTransform().localScale = engine::Vec3::One();
        if (auto* word = button->Object().GetComponentInChildren<engine::Text>()) {
            const float alpha = word->color.a;
            word->color.a = 0;
            engine::tween::TextFade(*word, alpha, kRevealTime);
        }
        return;
    }
    // The button appears in the centre at 1.75 times its size, waits 0.55 s, then moves and
    // shrinks together over 0.35 s, so it rests after about 0.9 s.
    rect->anchoredPosition = AnchoredPositionOver(*rect, *centre);
    engine::Transform& t = rect->GetTransform();
    t.localScale = {kRevealScale, kRevealScale, kRevealScale};
    revealDelay = engine::tween::DelayedCall(
        *this, kRevealWait,
        [moving = engine::Ref<engine::RectTransform>(rect), rest] {
            // The button may be gone by the time the wait ends; the Ref then gives null.
            engine::RectTransform* r = moving.Get();
            if (!r) return;
            engine::tween::AnchorPos(*r, rest, kRevealTime);
            engine::tween::Scale(r->GetTransform(), 1.f, kRevealTime);
        },
        true);
}

}  // namespace game
