#include "game/tutorial/tutorial_manager.h"

#include <cmath>

#include "engine/drawing/screen.h"
#include "engine/events/event_bus.h"
#include "engine/tween/transform_tweens.h"
#include "engine/world/sprite_renderer.h"
#include "game/board/board.h"
#include "game/board/board_column.h"
#include "game/board/board_slot.h"
#include "game/board/node.h"
#include "game/core/game_context.h"
#include "game/core/message.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/gameplay/level_rules.h"
#include "game/input/input_manager.h"
#include "game/persistence/player_progress.h"
#include "game/tutorial/tutorial_screen.h"
#include "game/ui/gui_manager.h"
#include "game/ui/gui_screen.h"

namespace game {
namespace {

// Column c, slot s of the board (its lists in order), or nullptr.
BoardSlot* SlotOf(const Board& board, size_t c, size_t s) {
    if (c >= board.BoardColumns.size()) return nullptr;
    const BoardColumn* column = board.BoardColumns[c].Get();
    if (!column || s >= column->BoardSlots.size()) return nullptr;
    return column->BoardSlots[s].Get();
}

int RecordLevel(const engine::Component& asking) {
    return GameContext::Of(asking).Record().Level;
}

bool PastTheTutorialLevels(const engine::Component& asking) {
    return !LevelRules::IsTutorialLevel(GameContext::Of(asking).Record(),
                                        GameContext::Of(asking).LevelsConfig());
}

}  // namespace

void TutorialManager::RemapRefs(const engine::RefRemap& remap) {
    remap(tutorialScreen);
    remap(currentBoard);
    remap(HandHolder);
    remap(HandPicture);
}

void TutorialManager::Awake() {
    Listen(Message::OnBoardCreated, &TutorialManager::OnBoardCreated);
    Listen(Message::OnBoardReady, &TutorialManager::OnBoardReady);
    Listen(Message::OnInputDone, &TutorialManager::OnMoveMade);
}

void TutorialManager::OnMoveMade(std::shared_ptr<InputData> /*record*/, bool validMove) {
    if (validMove) moveMade = true;
}

void TutorialManager::Update() {
    engine::SceneObject* picture = HandPicture.Get();
    // Away while a piece is held, by a finger or by the keys, and once the step's move is made (until
    // the next step shows its own).
    const InputManager* input = InputManager::Find();
    const bool shown = !engine::Input::pointer.held && !(input && input->PointerGuided()) && !moveMade;
    if (picture && picture->ActiveSelf() != shown) picture->SetActive(shown);
}

void TutorialManager::OnBoardCreated(Board* board) {
    if (PastTheTutorialLevels(*this)) return;
    const int level = RecordLevel(*this);
    // Chains' ends are heard from the first tutorial board on, for as long as the manager is enabled.
    if (!tutorialWasStarted) Listen(Message::OnMergeFeedbackFinal, &TutorialManager::AdvanceStep);
    currentBoard = board;
    tutorialWasStarted = true;
    isTutorialInProgress = true;
    tutorialStep = level;
    StartHandAnim();
}

void TutorialManager::StartHandAnim() {
    moveMade = false;
    if (handAnimSeq.IsActive()) handAnimSeq.Kill(true);
    engine::SceneObject* hand = HandHolder.Get();
    const Board* board = currentBoard.Get();
    BoardSlot* from = nullptr;
    BoardSlot* to = nullptr;
    if (board && tutorialStep == 0) {
        from = SlotOf(*board, 1, 4);
        to = SlotOf(*board, 1, 0);
    } else if (board && tutorialStep == 1) {
        // Along the bottom row, the row the tutorial's words and its board ask for.
        from = SlotOf(*board, 3, 0);
        to = SlotOf(*board, 0, 0);
    }
    if (tutorialStep != 0 && tutorialStep != 1) {
        if (hand) hand->SetActive(false);
        return;
    }
    if (hand) hand->SetActive(true);
    ShowText(tutorialStep);
    // A board without the slots a demonstration points at cannot show it; the step still counts.
    if (hand && from && to) {
        const engine::Vec3 offset{kHandOffset.x, kHandOffset.y, 0};
        engine::Transform& t = hand->GetTransform();
        const engine::Vec3 start = from->GetTransform().Position() + offset;
        const engine::Vec3 end = to->GetTransform().Position() + offset;
        t.SetPosition({start.x, start.y, t.Position().z});
        auto seq = engine::tween::Sequence(*hand)
                       .Append(engine::tween::Scale(t, ScaleDown, ScaleTime))
                       .Append(engine::tween::Move(t, {end.x, end.y, t.Position().z}, MoveTime))
                       .Append(engine::tween::Scale(t, ScaleUp, ScaleTime));
        if (tutorialStep == 0) seq.AppendInterval(0.5f);
        handAnimSeq = seq.AppendInterval(0.5f).SetLoops(-1);
    }
    tutorialStep += 1;
}

void TutorialManager::ShowText(int step) {
    if (step < 0 || step >= static_cast<int>(TutorialTexts.size())) return;
    if (!tutorialScreen)
        if (GUIManager* gui = GUIManager::Existing())
            for (const auto& listed : gui->AllOpenedUIScreens)
                if (GUIScreen* screen = listed.Get(); screen && screen->screenType == GUIScreenType::Tutorial)
                    tutorialScreen = screen->Object().GetComponent<TutorialScreen>();
    if (TutorialScreen* screen = tutorialScreen.Get())
        screen->SetText(TutorialTexts[static_cast<size_t>(step)]);
}

void TutorialManager::AdvanceStep(int /*chain*/) {
    // The subscription outlives the tutorial boards. From level 2 on only the check that ends the last
    // tutorial level (whose win has already raised the level) still concerns the tutorial: it puts the
    // hand away. Later boards are left alone.
    const Board* playing = GameplayManager::instance()->currentBoard.Get();
    if (PastTheTutorialLevels(*this) && (!currentBoard || playing != currentBoard.Get())) return;
    tutorialStep += 1;
    StartHandAnim();
    UnlockAllNodes();
}

void TutorialManager::UnlockAllNodes() {
    const Board* board = currentBoard.Get();
    if (!board) return;
    for (const auto& column : board->BoardColumns)
        if (const BoardColumn* c = column.Get())
            for (const auto& slot : c->BoardSlots)
                if (const BoardSlot* s = slot.Get())
                    if (Node* node = s->CurrentNode.Get()) node->UnlockInput();
}

void TutorialManager::OnBoardReady() {
    if (!isTutorialInProgress) return;
    if (tutorialStep == 0)
        engine::Bus().Broadcast(Message::OnLockInputAxis, MoveDirection::Vertical, true);
    else if (tutorialStep == 1)
        engine::Bus().Broadcast(Message::OnLockInputAxis, MoveDirection::Horizontal, true);
    else
        engine::Bus().Broadcast(Message::OnLockInputAxis, MoveDirection::Horizontal, false);
    if (!tutorialWasStarted) {
        tutorialWasStarted = true;
        StartHandAnim();
    }
}

TutorialManager& TutorialManager::Create(engine::SceneObject& parent) {
    engine::SceneObject& object = parent.CreateChild("TutorialManager");
    auto& manager = object.AddComponent<TutorialManager>();
    manager.TutorialTexts = {"Drag the 8 down its column", "Now drag the 4 along its row"};
    engine::SceneObject& hand = object.CreateChild("Hand");
    // On the pieces' faces: its drawing order already puts it in front of them, and a hand nearer the
    // camera would show away from the slot it points at.
    hand.GetTransform().localPosition = {0, 0, -0.1f};
    engine::SceneObject& picture = hand.CreateChild("Picture");
    // Turned to point down onto the piece, with the fingertip on the hand's pivot so the press scales
    // the hand about the point it touches. In the picture the fingertip lies 0.2 of its side left of
    // the centre and 0.45 up.
    constexpr float kSide = 1.1f;
    const float turn = kHandTurn * engine::kPi / 180;
    const engine::Vec2 tip{-0.2f * kSide, 0.45f * kSide};
    picture.GetTransform().localPosition = {-(tip.x * std::cos(turn) - tip.y * std::sin(turn)),
                                            -(tip.x * std::sin(turn) + tip.y * std::cos(turn)), 0};
    picture.GetTransform().localRotationZ = kHandTurn;
    auto& sprite = picture.AddComponent<engine::SpriteRenderer>();
    sprite.sprite = kHandSprite;
    sprite.size = {kSide, kSide};
    sprite.sortingOrder = 40000;
    hand.SetActive(false);
    manager.HandHolder = &hand;
    manager.HandPicture = &picture;
    return manager;
}

}  // namespace game
