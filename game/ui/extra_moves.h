// The extra moves left (the lives of a level): a number that, when a move is used up, flies to the
// centre of the screen, grows, changes and goes back to its corner. With none left the badge turns
// to a warning colour, and once it is back in its corner it pulses once and a line beside it says the
// next move without a merge ends the game. The first level after the tutorial says once what an extra move
// is. The tutorial has no extra moves, so the display stays hidden there.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/vec.h"
#include "engine/tween/sequence.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace game {

class Board;

class ExtraMoves : public engine::Behaviour<ExtraMoves> {
public:
    std::vector<engine::Ref<engine::Image>> ExtraMovesImages;
    engine::Ref<engine::Text> extraMoves;
    engine::Color ExtraMoveActive = engine::Color::White();
    engine::Color ExtraMoveNotActive{1, 1, 1, 0.3f};
    engine::Ref<engine::RectTransform> HolderTR;
    engine::Ref<engine::RectTransform> ExtraMoveCornerTR;
    engine::Ref<engine::RectTransform> ExtraMoveCenterTR;
    // The word under the badge: hidden while the badge flies, so it never runs over the score.
    engine::Ref<engine::SceneObject> CaptionGO;
    engine::tween::Sequence seq;
    // The badge's colour with no extra move left, and the line that says what that means.
    engine::Color ExtraMoveWarning{0.85f, 0.2f, 0.2f, 1};
    engine::Ref<engine::SceneObject> LastMoveWarningGO;
    float WarningPulseScale = 1.25f;
    // The tip of the first level after the tutorial, and how long it stays.
    engine::Ref<engine::SceneObject> ExtraMoveTipGO;
    float TipTime = 6;
    // Set in the preferences once the tip has shown: once per install.
    static constexpr const char* kTipPreference = "extraMoveTipShown";

    void RemapRefs(const engine::RefRemap& remap) override;
    // Shows the lives of the level in play at once: a HUD that replaces another at a theme switch
    // hears no "OnPlayerLifesChanged" until the next fruitless move.
    void Awake() override;

    // A running animation is completed first; a negative count shows as 0.
    void OnPlayerLifesChanged(int lives, bool withAnim);
    void UpdateExtraMoveState(int lives);
    void OnBoardCreated(Board* board);
    bool IsWarning() const { return warning; }

private:
    // The warning colour and line on or off; the pulse is for the move that just used the last one.
    void SetWarning(bool on, bool pulse);
    void SetWarningColour(bool on);
    // With less motion: the number changes in place.
    void CrossFade(int lives, bool counted);
    void ShowTip();
    void HideTip();
    bool warning = false;
    engine::tween::Sequence pulseSeq;
    engine::tween::Tween tipHide;
};

}  // namespace game
