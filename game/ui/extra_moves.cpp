#include "game/ui/extra_moves.h"

#include <string>

#include "engine/events/event_bus.h"
#include "engine/tween/transform_tweens.h"
#include "engine/ui/ui_tweens.h"
#include "game/core/message.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/ui/ui_place.h"

namespace game {

void ExtraMoves::RemapRefs(const engine::RefRemap& remap) {
    remap(ExtraMovesImages);
    remap(extraMoves);
    remap(HolderTR);
    remap(ExtraMoveCornerTR);
    remap(ExtraMoveCenterTR);
}

void ExtraMoves::Awake() {
    Listen(Message::OnPlayerLifesChanged, &ExtraMoves::OnPlayerLifesChanged);
    OnPlayerLifesChanged(GameplayManager::instance()->playerLifes, false);
}

void ExtraMoves::OnPlayerLifesChanged(int lives, bool withAnim) {
    if (seq.IsActive()) seq.Kill(true);
    engine::Text* text = extraMoves.Get();
    if (lives < 0) {
        if (text) text->text = "0";
        return;
    }
    engine::RectTransform* holder = HolderTR.Get();
    const engine::RectTransform* corner = ExtraMoveCornerTR.Get();
    const engine::RectTransform* centre = ExtraMoveCenterTR.Get();
    if (!withAnim || !holder || !corner || !centre) {
        if (text) text->text = std::to_string(lives);
        return;
    }
    const engine::Ref<engine::Text> label = text;
    const engine::Vec2 toCentre = AnchoredPositionOver(*holder, *centre);
    const engine::Vec2 toCorner = AnchoredPositionOver(*holder, *corner);
    engine::Transform& t = holder->GetTransform();
    seq = engine::tween::Sequence(*this)
              .Append(engine::tween::AnchorPos(*holder, toCentre, 0.2f))
              .Join(engine::tween::Scale(t, 2.f, 0.2f))
              .AppendInterval(0.2f)
              .AppendCallback([label, lives] {
                  if (engine::Text* l = label.Get()) l->text = std::to_string(lives);
              })
              .AppendInterval(0.3f)
              .Append(engine::tween::AnchorPos(*holder, toCorner, 0.2f))
              .Join(engine::tween::Scale(t, 1.f, 0.2f));
}

void ExtraMoves::UpdateExtraMoveState(int lives) {
    for (size_t i = 0; i < ExtraMovesImages.size(); ++i)
        if (engine::Image* image = ExtraMovesImages[i].Get())
            image->color = static_cast<int>(i) < lives ? ExtraMoveNotActive : ExtraMoveActive;
}

}  // namespace game
