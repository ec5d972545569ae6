/*
 * Shows the count of extra moves and keeps the warning in step with it. OnPlayerLifesChanged
 * finishes what is still running, then writes the number at once, flies the badge or cross-fades
 * it; both animations live in seq and change the number in a callback on the way. SetWarning holds
 * the state that IsWarning reports, and the pulse has its own sequence. The tip runs beside this:
 * a new board may show it, and a timer, the next board or the warning hides it.
 */
#include "game/ui/extra_moves.h"
#include "game/gameplay/level_rules.h"

#include <string>

#include "engine/events/event_bus.h"
#include "engine/storage/preferences.h"
#include "engine/tween/transform_tweens.h"
#include "engine/ui/ui_tweens.h"
#include "game/core/game_context.h"
#include "game/core/message.h"
#include "game/core/motion.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/persistence/player_progress.h"
#include "game/ui/ui_place.h"

namespace game {

void ExtraMoves::RemapRefs(const engine::RefRemap& remap) {
    remap(ExtraMovesImages);
    remap(extraMoves);
    remap(HolderTR);
    remap(ExtraMoveCornerTR);
    remap(ExtraMoveCenterTR);
    remap(CaptionGO);
    remap(LastMoveWarningGO);
    remap(ExtraMoveTipGO);
}

namespace {
// The tutorial's levels have no extra moves: there is nothing to count yet.
bool TutorialDone(const engine::Component& asking) {
    return !LevelRules::InTutorial(GameContext::Of(asking).Record());
}
}  // namespace

void ExtraMoves::Awake() {
    if (engine::SceneObject* tip = ExtraMoveTipGO.Get()) tip->SetActive(false);
    Listen(Message::OnPlayerLifesChanged, &ExtraMoves::OnPlayerLifesChanged);
    Listen(Message::OnBoardCreated, &ExtraMoves::OnBoardCreated);
    OnPlayerLifesChanged(GameplayManager::instance()->extraMoves, false);
}

void ExtraMoves::OnPlayerLifesChanged(int lives, bool withAnim) {
    // Completed, not dropped: the next animation takes the badge's present place and alpha as its
    // start. seq goes first because its last callback can start pulseSeq.
    if (seq.IsActive()) seq.Kill(true);
    if (pulseSeq.IsActive()) pulseSeq.Kill(true);
    engine::Text* text = extraMoves.Get();
    engine::RectTransform* holder = HolderTR.Get();
    // False in the tutorial, which hides the badge and also keeps the warning off when the count
    // is 0.
    const bool counted = TutorialDone(*this);
    if (holder) holder->Object().SetActive(counted);
    // A count such as -1 keeps the warning on where moves are counted, but without a pulse or a
    // flight.
    if (lives < 0) {
        if (text) text->text = "0";
        SetWarning(counted, false);
        return;
    }
    const engine::RectTransform* corner = ExtraMoveCornerTR.Get();
    const engine::RectTransform* centre = ExtraMoveCenterTR.Get();
    // Without animation, or with a holder or anchor missing, number and warning are set in the
    // same call.
    if (!withAnim || !holder || !corner || !centre) {
        if (text) text->text = std::to_string(lives);
        SetWarning(counted && lives == 0, false);
        return;
    }
    // A count above zero clears the warning before the animation starts. At zero it waits for the
    // callbacks, so the warning does not come ahead of the number.
    if (lives > 0) SetWarning(false, false);
    if (Motion::Reduced()) {
        CrossFade(lives, counted);
        return;
    }
    const engine::Ref<engine::Text> label = text;
    const engine::Vec2 toCentre = AnchoredPositionOver(*holder, *centre);
    const engine::Vec2 toCorner = AnchoredPositionOver(*holder, *corner);
    engine::Transform& t = holder->GetTransform();
    const engine::Ref<engine::SceneObject> caption = CaptionGO;
    if (engine::SceneObject* word = caption.Get()) word->SetActive(false);
    // The number changes at 0.4 s (0.2 moving, 0.2 waiting) and the badge is back at 0.9 s, when
    // the caption returns and the warning line may show. The callbacks hold Refs to the label and
    // caption, as either may be gone by then.
    seq = engine::tween::Sequence(*this)
              .Append(engine::tween::AnchorPos(*holder, toCentre, 0.2f))
              .Join(engine::tween::Scale(t, 2.f, 0.2f))
              .AppendInterval(0.2f)
              .AppendCallback([this, label, lives, counted] {
                  if (engine::Text* l = label.Get()) l->text = std::to_string(lives);
                  // The badge turns now; what that means is said once it is back in its corner.
                  if (lives == 0) SetWarningColour(counted);
              })
              .AppendInterval(0.3f)
              .Append(engine::tween::AnchorPos(*holder, toCorner, 0.2f))
              .Join(engine::tween::Scale(t, 1.f, 0.2f))
              .AppendCallback([this, caption, lives, counted] {
                  if (engine::SceneObject* word = caption.Get()) word->SetActive(true);
                  if (lives == 0) SetWarning(counted, true);
              });
}

// The badge stays in its corner: its number fades out and the new one in, at the moments the flight
// would change and land it.
void ExtraMoves::CrossFade(int lives, bool counted) {
    engine::Text* text = extraMoves.Get();
    const engine::Ref<engine::Text> label = text;
    // The second fade returns to this value, so a label at 0.8 ends at 0.8 and not at full. It
    // must be read with no fade running, or a half-faded alpha would become the lasting one.
    const float alpha = text ? text->color.a : 1.f;
    seq = engine::tween::Sequence(*this);
    // With no text an interval of the same length stands in, so the colour still changes at 0.4 s
    // and the warning still comes at 0.9 s.
    if (text)
        seq.Append(engine::tween::TextFade(*text, 0, 0.4f));
    else
        seq.AppendInterval(0.4f);
    seq.AppendCallback([this, label, lives, counted] {
        if (engine::Text* l = label.Get()) l->text = std::to_string(lives);
        if (lives == 0) SetWarningColour(counted);
    });
    if (text)
        seq.Append(engine::tween::TextFade(*text, alpha, 0.2f));
    else
        seq.AppendInterval(0.2f);
    seq.AppendInterval(0.3f).AppendCallback([this, lives, counted] {
        if (lives == 0) SetWarning(counted, true);
    });
}

void ExtraMoves::SetWarningColour(bool on) {
    for (const auto& ref : ExtraMovesImages)
        if (engine::Image* image = ref.Get()) image->color = on ? ExtraMoveWarning : ExtraMoveActive;
}

void ExtraMoves::SetWarning(bool on, bool pulse) {
    warning = on;
    SetWarningColour(on);
    if (engine::SceneObject* line = LastMoveWarningGO.Get()) line->SetActive(on);
    // The tip gives way to the warning, so the two do not show together.
    if (on) HideTip();
    engine::RectTransform* holder = HolderTR.Get();
    if (!on || !pulse || !holder || Motion::Reduced()) return;
    engine::Transform& t = holder->GetTransform();
    // Kept apart from seq because it is started from seq's own last callback. It ends at scale 1,
    // the size the flight also leaves.
    pulseSeq = engine::tween::Sequence(*this)
                   .Append(engine::tween::Scale(t, WarningPulseScale, 0.12f))
                   .Append(engine::tween::Scale(t, 1.f, 0.25f).SetEase(engine::tween::Ease::OutBack));
}

void ExtraMoves::OnBoardCreated(Board* /*board*/) {
    HideTip();
    // The tutorial is tested before the tip is shown, so its boards do not use up the one showing.
    if (!TutorialDone(*this) || engine::Preferences::GetInt(kTipPreference, 0) != 0) return;
    ShowTip();
}

void ExtraMoves::ShowTip() {
    engine::SceneObject* tip = ExtraMoveTipGO.Get();
    // Leaves before the preference is written: a display without a tip object does not count as
    // having shown it.
    if (!tip) return;
    tip->SetActive(true);
    engine::Preferences::SetInt(kTipPreference, 1);
    engine::Preferences::Save();
    tipHide = engine::tween::DelayedCall(*this, TipTime, [this] { HideTip(); });
}

void ExtraMoves::HideTip() {
    // The timer is cancelled as well, or one left from an earlier tip could hide a later one too
    // soon.
    tipHide.Kill(false);
    if (engine::SceneObject* tip = ExtraMoveTipGO.Get()) tip->SetActive(false);
}

void ExtraMoves::UpdateExtraMoveState(int lives) {
    for (size_t i = 0; i < ExtraMovesImages.size(); ++i)
        if (engine::Image* image = ExtraMovesImages[i].Get())
            image->color = static_cast<int>(i) < lives ? ExtraMoveNotActive : ExtraMoveActive;
}

}  // namespace game
