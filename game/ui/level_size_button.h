// The board-size switch: a button offering the other board size (3x3 or 4x4) once the 4x4 board is
// unlocked, and a question before the running board is given up for a fresh one of that size.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/vector2_int.h"

namespace game {

class Board;

class LevelSizeButton : public engine::Behaviour<LevelSizeButton> {
public:
    engine::Ref<engine::Button> Button3x3;
    engine::Ref<engine::Button> Button4x4;
    engine::Ref<engine::SceneObject> ConfirmPanelGO;
    engine::Ref<engine::Button> ButtonYes;
    engine::Ref<engine::Button> ButtonNo;
    engine::Ref<engine::Text> ConfirmQuestionText;
    std::string substring = "<SIZE>";
    engine::Ref<engine::RectTransform> ButtonsCornerRT;  // where the 4x4 button rests
    engine::Ref<engine::RectTransform> ButtonsCenterRT;  // where it is revealed

    void RemapRefs(const engine::RefRemap& remap) override;
    void Awake() override;

    void ShowConfirmPanel();
    void HideConfirmPanel();
    void OnYesButtonClick();
    void OnNoButtonClick() { HideConfirmPanel(); }
    // The size the switch offers: 4x4 on a 3x3 board, 3x3 on any other.
    Vector2Int SwitchedLevelSize() const;
    void UpdateLevelSizeButtons();
    void On4x4Unlocked();
    void OnBoardCreated(Board* board);

private:
    engine::tween::Tween revealDelay;
};

}  // namespace game
