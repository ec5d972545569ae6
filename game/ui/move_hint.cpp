#include "game/ui/move_hint.h"
#include "game/gameplay/level_rules.h"

#include <algorithm>

#include "engine/core/scene.h"
#include "engine/drawing/screen.h"
#include "engine/events/event_bus.h"
#include "engine/storage/preferences.h"
#include "engine/tween/transform_tweens.h"
#include "engine/ui/ui_input.h"
#include "engine/world/camera.h"
#include "engine/world/renderer.h"
#include "game/board/board.h"
#include "game/board/board_slot.h"
#include "game/board/node.h"
#include "game/board/piece_draw_order.h"
#include "game/config/gameplay_configuration.h"
#include "game/core/game_context.h"
#include "game/core/level_flow.h"
#include "game/core/message.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/input/input_data.h"
#include "game/input/input_manager.h"
#include "game/input/line_visuals.h"
#include "game/persistence/player_progress.h"

namespace game {

namespace {
// How far the hint's line reaches past the two cell centres together, world units.
constexpr float kLineOverhang = 0.5f;
// In a drag the line lies under the pieces; the hint lays it over them (drawn after the resting
// pieces, a little nearer than their faces), where it can be seen.
constexpr float kLineOverFaces = -0.005f;

// Something of the UI (a panel's veil, a result screen) lies over this point of the world.
bool CoveredByUI(engine::Vec3 world) {
    const engine::Camera* camera = engine::Camera::Main();
    if (!camera) return false;
    const engine::Vec3 screen = camera->WorldToScreenPoint(world);
    return engine::UIInput::IsPointerOverBlockingUI({screen.x, screen.y});
}
}  // namespace

bool MoveHint::HintOn() {
    return engine::Preferences::GetInt(kHintPreference, 1) != 0;
}

void MoveHint::SetHintOn(bool on) {
    engine::Preferences::SetInt(kHintPreference, on ? 1 : 0);
    engine::Preferences::Save();
}

void MoveHint::OnEnable() {
    auto& bus = engine::Bus();
    bus.Subscribe(Message::OnBoardSlotSelected, this, &MoveHint::OnBoardSlotSelected);
    bus.Subscribe(Message::OnBoardCreated, this, &MoveHint::OnBoardCreated);
    bus.Subscribe(Message::PreGameStateChange, this, &MoveHint::OnGameStateChange);
}

void MoveHint::OnDisable() {
    auto& bus = engine::Bus();
    bus.Unsubscribe(Message::OnBoardSlotSelected, this, &MoveHint::OnBoardSlotSelected);
    bus.Unsubscribe(Message::OnBoardCreated, this, &MoveHint::OnBoardCreated);
    bus.Unsubscribe(Message::PreGameStateChange, this, &MoveHint::OnGameStateChange);
    Hide();
}

// A press on a piece puts the hint away before the drag takes the line for itself.
void MoveHint::OnBoardSlotSelected(BoardSlot* /*slot*/) {
    Hide();
}

// The old board is destroyed at the end of this frame: the line must not go with it.
void MoveHint::OnBoardCreated(Board* /*board*/) {
    Hide();
}

void MoveHint::OnGameStateChange(GameState /*newState*/, GameState /*previousState*/) {
    Hide();
}

bool MoveHint::Ready() const {
    return HintOn() && BoardAtRest(*this);
}

bool MoveHint::BoardAtRest(const engine::Component& asker) {
    if (LevelRules::InTutorial(GameContext::Of(asker).Record()) ||
        GameContext::Of(asker).Flow().GameState() != GameState::Gameplay)
        return false;
    const InputManager* input = InputManager::Find();
    if (!input || !input->InputEnabled || input->InputLocked() || input->lockGameplay ||
        input->IsDragInProgress || input->CurrentInputData)
        return false;
    const Board* board = GameplayManager::instance()->currentBoard.Get();
    return board && !board->IsNotSettled();
}

void MoveHint::Update() {
    const engine::PointerState& pointer = engine::Input::pointer;
    // A key counts as a touch: the player is playing.
    if (pointer.pressedThisFrame || pointer.held || !engine::Input::keys.empty() || !Ready()) {
        Hide();
        untouched = 0;
        return;
    }
    if (shown) {
        // A panel opened without a touch (a script's click) covers the board: the hint goes with it.
        if (const Node* node = piece.Get(); !node || CoveredByUI(node->GetTransform().Position())) Hide();
        return;
    }
    untouched += GetScene()->clock.deltaTime;
    if (untouched < HintDelay) {
        GetScene()->WaitingFor(HintDelay - untouched);
        return;
    }
    // Whether or not a move is found, the next look waits as long again: the board does not change
    // while nobody touches it.
    untouched = 0;
    if (Board* board = GameplayManager::instance()->currentBoard.Get()) Show(*board);
}

void MoveHint::Show(Board& board) {
    const int counted = CountedGroupSize(GameContext::Of(*this).GameplayConfig().NeightboursToMerge);
    const std::optional<Drag> drag = FindMergingDrag(board.Values(), counted);
    if (!drag) return;
    BoardSlot* from = board.SlotAt(drag->x, drag->y);
    BoardSlot* to = board.SlotAt(drag->alongRow ? drag->x + drag->cells : drag->x,
                                 drag->alongRow ? drag->y : drag->y + drag->cells);
    Node* node = from ? from->CurrentNode.Get() : nullptr;
    engine::SceneObject* visuals = node ? node->VisualsTR.Get() : nullptr;
    if (!to || !visuals || CoveredByUI(node->GetTransform().Position())) return;
    shown = drag;
    piece = node;

    const engine::Vec3 start = from->GetTransform().Position();
    const engine::Vec3 end = to->GetTransform().Position();
    const engine::Vec3 way = (end - start) * (1.f / std::max(1e-6f, (end - start).Length()));
    engine::Transform& place = visuals->GetTransform();
    visualsRest = place.localPosition;
    const engine::Vec3 out = visualsRest + way * NudgeDistance;
    nudge = engine::tween::Sequence(*visuals)
                .Append(engine::tween::MoveLocal(place, out, NudgeTime))
                .Append(engine::tween::MoveLocal(place, visualsRest, NudgeTime))
                .Append(engine::tween::MoveLocal(place, out, NudgeTime))
                .Append(engine::tween::MoveLocal(place, visualsRest, NudgeTime))
                .AppendInterval(RestTime)
                .SetLoops(NudgeRounds);

    // The drag's own line, laid from the piece to where it should go. It hangs under the start cell,
    // as it hangs under the dragged piece in a drag, so it is kept inside the board's frame.
    const InputManager* input = InputManager::Find();
    if (LineVisuals* line = input ? input->CurrentLineVisuals.Get() : nullptr) {
        marker = line;
        engine::Transform& t = line->GetTransform();
        line->Object().SetParent(&from->Object(), true);
        t.SetPosition((start + end) * 0.5f + engine::Vec3{0, 0, kLineOverFaces});
        // From the middle of the piece to the middle of its goal, and a little over both.
        if (LineLength > 0) t.localScale = {1, ((end - start).Length() + kLineOverhang) / LineLength, 1};
        const engine::Transform* parent = t.Parent();
        t.localRotationZ = LineAngle(drag->alongRow ? MoveDirection::Horizontal : MoveDirection::Vertical) -
                           (parent ? parent->RotationZ() : 0.f);
        // Over the resting pieces it lies across (a held piece would come over it, but a touch puts
        // the hint away).
        for (engine::Renderer* renderer : line->Object().GetComponentsInChildren<engine::Renderer>(true)) {
            lineOrders.emplace_back(renderer, renderer->sortingOrder);
            renderer->sortingOrder = PieceDrawOrder::kHeld - 1;
        }
        line->Show();
    }
}

void MoveHint::Hide() {
    if (!shown) return;
    shown.reset();
    nudge.Kill(false);
    nudge = {};
    if (Node* node = piece.Get())
        if (engine::SceneObject* visuals = node->VisualsTR.Get())
            visuals->GetTransform().localPosition = visualsRest;
    piece = nullptr;
    // Back as the drag controller keeps it between drags: hidden, unscaled, on its own at the scene's
    // root.
    if (LineVisuals* line = marker.Get()) {
        line->Hide();
        line->Object().SetParent(nullptr, true);
        line->GetTransform().localScale = engine::Vec3::One();
    }
    for (auto& [renderer, order] : lineOrders)
        if (engine::Renderer* r = renderer.Get()) r->sortingOrder = order;
    lineOrders.clear();
    marker = nullptr;
}

}  // namespace game
