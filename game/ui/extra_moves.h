// The extra moves left (the lives of a level): a number that, when a move is used up, flies to the
// centre of the screen, grows, changes and goes back to its corner.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/vec.h"
#include "engine/tween/sequence.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace game {

class ExtraMoves : public engine::Behaviour<ExtraMoves> {
public:
    std::vector<engine::Ref<engine::Image>> ExtraMovesImages;
    engine::Ref<engine::Text> extraMoves;
    engine::Color ExtraMoveActive = engine::Color::White();
    engine::Color ExtraMoveNotActive{1, 1, 1, 0.3f};
    engine::Ref<engine::RectTransform> HolderTR;
    engine::Ref<engine::RectTransform> ExtraMoveCornerTR;
    engine::Ref<engine::RectTransform> ExtraMoveCenterTR;
    engine::tween::Sequence seq;

    void RemapRefs(const engine::RefRemap& remap) override;
    // Shows the lives of the level in play at once: a HUD that replaces another at a theme switch
    // hears no "OnPlayerLifesChanged" until the next fruitless move.
    void Awake() override;

    // A running animation is completed first; a negative count shows as 0.
    void OnPlayerLifesChanged(int lives, bool withAnim);
    void UpdateExtraMoveState(int lives);
};

}  // namespace game
