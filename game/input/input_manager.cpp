/*
 * Turns the frame's pointer, or a feed's steps, into one gesture at a time: a press picks a piece
 * by raycast, the drag first chooses an axis and then follows along it, and the release settles
 * the outcome. Update passes the gates (input enabled, play not locked, input lock open) before it
 * reads a press. The steps share precisePosition, the point the gesture has reached, and
 * originalPosition, the anchor it is measured from. IsDragInProgress tells that a press is held
 * and IsDirectionDetermined that its axis is chosen. A lock or a disable leaves through
 * AbandonGesture, which reports no move.
 */
#include "game/input/input_manager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/drawing/screen.h"
#include "engine/events/event_bus.h"
#include "engine/tween/transform_tweens.h"
#include "engine/ui/ui_input.h"
#include "engine/world/camera.h"
#include "engine/world/collider.h"
#include "engine/world/layers.h"
#include "game/board/board.h"
#include "game/board/board_slot.h"
#include "game/board/node.h"
#include "game/board/node_input.h"
#include "game/config/assets_configuration.h"
#include "game/core/game_context.h"
#include "game/core/level_flow.h"
#include "game/core/message.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/input/input_data.h"
#include "game/input/input_lock.h"
#include "game/input/line_visuals.h"

namespace game {

namespace {
constexpr float kRayLength = 200;
constexpr float kPressedScale = 1.1f;
constexpr float kPressScaleTime = 0.1f;
// Offsets here are world units read as cells: ChangePlaces rounds the offset to a number of steps,
// which fits cells one unit apart.
constexpr float kChangePlacesAt = 0.5f;
// The band lies around kChangePlacesAt, so the neighbour starts to give way at 0.4, before the
// exchange past 0.5.
constexpr float kSquashFrom = 0.4f, kSquashTo = 0.55f;
constexpr float kSquashScale = 0.9f, kSquashTime = 0.05f;
constexpr float kBackHome = 0.05f;

// One step of at most maxStep along the straight line to the target, never past it. From (0, 0, 0)
// to (3, 4, 0) with maxStep 1 the length is 5, so the result is (0.6, 0.8, 0). An infinite maxStep
// lands on the target; 0 stays at the start.
engine::Vec3 MoveTowards(engine::Vec3 from, engine::Vec3 to, float maxStep) {
    const engine::Vec3 delta = to - from;
    const float length = delta.Length();
    if (length <= maxStep || length == 0) return to;
    return from + delta * (maxStep / length);
}

std::string SlotText(const BoardSlot* slot) {
    return slot ? slot->Object().name : "null";
}

// Gives null when the template is not registered, so the markers are optional and their users
// check for null before showing, hiding or placing them.
LineVisuals* MakeMarker(const TemplateRef& ref, const char* field) {
    engine::SceneObject* proto = ref.Get();
    if (!proto) {
        engine::Log::Warning(std::string("InputManager: the assets configuration's ") + field + " (\"" +
                             ref.name + "\") names no registered template; that drag marker is left out");
        return nullptr;
    }
    return engine::Scene::Current().Spawn(*proto).GetComponent<LineVisuals>();
}
}  // namespace

void InputManager::Awake() {
    Listen(Message::OnBoardReadyForInput, &InputManager::EnableInput);
    Listen(Message::OnDisableInput, &InputManager::DisableInput);
    Listen(Message::OnLockGameplay, &InputManager::LockGameplay);
    // Looked up once, here. Without an instance OnEnable adds no listeners and InputLocked reports
    // true, so no gesture can start.
    lock = InputLock::instance();
    camera = engine::Camera::Main();
    // Stays false until the board's ready message calls EnableInput.
    InputEnabled = false;
    const AssetsConfiguration& assets = GameContext::Of(*this).AssetsConfig();
    CurrentLineVisuals = MakeMarker(assets.LineVisual_Template, "LineVisual_Template");
    CurrentLineCrossVisuals = MakeMarker(assets.LineCrossVisual_Template, "LineCrossVisual_Template");
    CurrentNodeLocation = MakeMarker(assets.NodeLocation, "NodeLocation");
    GameplayManager& gameplay = *GameplayManager::instance();
    gameplay.CurrentLineVisuals = CurrentLineVisuals;
    gameplay.CurrentLineCrossVisuals = CurrentLineCrossVisuals;
    gameplay.CurrentNodeLocation = CurrentNodeLocation;
    GameContext::Of(*this).Flow().SetMaterialsAndSpriteForMotive();
    for (LineVisuals* marker :
         {CurrentLineVisuals.Get(), CurrentLineCrossVisuals.Get(), CurrentNodeLocation.Get()})
        if (marker) marker->Hide();
}

void InputManager::OnEnable() {
    InputLock* owner = lock.Get();
    if (!owner) return;
    lockTakenListener = owner->Taken().AddListener([this] { OnInputLockTaken(); });
    lockSettledListener = owner->Settled().AddListener([this] { OnInputSettled(); });
}

// The listeners capture this, so they must come off the lock before the controller goes away. The
// ids return to 0, the value they have when nothing is registered.
void InputManager::OnDisable() {
    if (InputLock* owner = lock.Get()) {
        owner->Taken().RemoveListener(lockTakenListener);
        owner->Settled().RemoveListener(lockSettledListener);
    }
    lockTakenListener = lockSettledListener = 0;
}

void InputManager::RemapRefs(const engine::RefRemap& remap) {
    remap(camera);
    remap(squashed);
    remap(CurrentNodeInput);
    remap(CurrentLineVisuals);
    remap(CurrentLineCrossVisuals);
    remap(CurrentNodeLocation);
}

// --- gating -----------------------------------------------------------------------------------------------

void InputManager::EnableInput() {
    InputEnabled = true;
}

void InputManager::DisableInput() {
    InputEnabled = false;
    AbandonGesture();
}

// A missing lock counts as held: the controller stays closed rather than run without an owner for
// the lock.
bool InputManager::InputLocked() const {
    const InputLock* owner = lock.Get();
    return !owner || owner->Locked();
}

// Runs for each lock notice, also the one repeated every frame while the board is unsettled.
// AbandonGesture returns at once when no press is held, so the repeats cost nothing.
void InputManager::OnInputLockTaken() {
    AbandonGesture();
}

// Runs inside Update, from ReleaseIfSettled, and that Update returns straight after. The flag
// therefore waits in pickUpHeldPress for the next frame.
void InputManager::OnInputSettled() {
    pickUpHeldPress = pressHeldThroughLock;
    pressHeldThroughLock = false;
}

// The parameter hides the member of the same name: here lock is the bool, not the InputLock
// reference.
void InputManager::LockGameplay(bool lock) {
    lockGameplay = lock;
    if (lock) AbandonGesture();
}

void InputManager::GuidePointer(const engine::PointerState& state) {
    guided = state;
}

// Hands out the guided state and then clears its edges, so a press or release is seen once however
// long the state stays. A state that is not held is dropped after this one read, and the next
// frame returns to the screen's pointer. readingGuided and guidedPosition outlive the drop, so
// PointerPosition still answers with the guided place for the rest of the frame.
engine::PointerState InputManager::TakePointer() {
    readingGuided = guided.has_value();
    if (!guided) return engine::Input::pointer;
    const engine::PointerState state = *guided;
    guidedPosition = state.position;
    guided->pressedThisFrame = guided->releasedThisFrame = false;
    if (!guided->held) guided.reset();
    return state;
}

engine::Vec2 InputManager::PointerPosition() const {
    return readingGuided ? guidedPosition : engine::Input::pointer.position;
}

void InputManager::Update() {
    // Taken before the gates, so a guided edge is used up even on a frame that ignores it and
    // cannot fire late.
    const engine::PointerState pointer = TakePointer();
    if (!InputEnabled || lockGameplay) {
        // Nothing here reads the pointer: a press held now is not one the board should take later.
        pressHeldThroughLock = pickUpHeldPress = false;
        return;
    }
    // This is where the lock gets its chance to open. The frame ends here even when it does, so
    // gestures resume on the next one.
    if (InputLocked()) {
        NoteLockedPress(pointer);
        if (InputLock* owner = lock.Get())
            owner->ReleaseIfSettled(GameplayManager::instance()->currentBoard.Get());
        return;
    }
    // The handed-over press is good for this one frame: the member is cleared whether or not a
    // piece is picked up.
    const bool heldThroughLock = pickUpHeldPress;
    pickUpHeldPress = false;
    const float seconds = GetScene()->clock.deltaTime;
    if (recorder) recorder->OnOpenFrame(seconds);
    if (feed) {
        feed->FeedFrame(*this, seconds);
        return;
    }
    if (pointer.pressedThisFrame) {
        // A release this controller never saw (the pointer left the window, say) ends that gesture first.
        EndHeldPress(false);
        PressAt(pointer.position);
        // A quick tap can press and release between two frames: end it here, or the piece stays picked up.
        if (pointer.releasedThisFrame && !pointer.held && CurrentNodeInput) {
            // EndHeldPress gives false when a handle is set but no drag is in progress, as after a
            // release whose handle has not been cleared yet. EndPress then runs directly.
            if (!EndHeldPress(true)) EndPress();
        }
    } else if (pointer.held) {
        if (CurrentNodeInput) {
            FollowHeldPress();
        } else if (heldThroughLock) {
            // The press began while the board was settling: it takes the piece under the pointer now,
            // as a press made here would.
            PressAt(pointer.position);
        }
    } else if (pointer.releasedThisFrame) {
        Release();
    }
}

void InputManager::NoteLockedPress(const engine::PointerState& pointer) {
    if (pointer.pressedThisFrame)
        pressHeldThroughLock = !engine::UIInput::IsPointerOverBlockingUI(pointer.position);
    // Comes after the press test on purpose: a tap that starts and ends within one locked frame
    // sets the flag above and loses it here.
    if (!pointer.held) pressHeldThroughLock = false;
}

void InputManager::PressAt(engine::Vec2 screenPoint) {
    // A press on an open panel or button belongs to the UI, not to the board under it.
    if (engine::UIInput::IsPointerOverBlockingUI(screenPoint)) return;
    // The mask decides what can be hit, and a handle marked tutorialNode is passed over even when
    // the ray meets it.
    const engine::RaycastHit hit = PerformRaycast(screenPoint, InputLayerMask);
    if (!hit.collider) return;
    if (auto* handle = hit.collider->Object().GetComponent<NodeInput>(); handle && !handle->tutorialNode)
        BeginPress(handle);
}

void InputManager::OnApplicationPause(bool paused) {
    if (paused) EndHeldPress(false);
}

// Asks IsDragInProgress and not CurrentNodeInput, because the handle can stay set after a tap that
// was released before an axis was fixed.
bool InputManager::EndHeldPress(bool inPressFrame) {
    if (!IsDragInProgress) return false;
    // Told first: what the end sets off (a move, the check after it, the level's end) comes after it.
    TellEnd(inPressFrame);
    EndPress();
    return true;
}

// A release can still make a move. If no axis is fixed yet, FixDirection gets one last chance
// under the normal speed limit; once there is an axis, the piece goes all the way to the pointer
// with no limit. wasFixed is read first because FixDirection may change the flag it copies.
void InputManager::Release() {
    const bool held = IsDragInProgress && DraggedNode();
    const bool wasFixed = IsDirectionDetermined;
    BeginNotes();
    if (held) {
        if (!IsDirectionDetermined) FixDirection();
        if (IsDirectionDetermined) FollowPointer(std::numeric_limits<float>::infinity());
        Tell(StepOfFrame(wasFixed, true));
    }
    EndPress();
}

// Looks the main camera up again when the stored reference is empty. Without a camera or a scene
// it returns the untouched hit, which callers recognise by its missing collider. Each cast
// overwrites the member ray.
engine::RaycastHit InputManager::PerformRaycast(engine::Vec2 screenPoint, int layerMask) {
    engine::RaycastHit hit;
    engine::Camera* eye = camera.Get();
    if (!eye) {
        eye = engine::Camera::Main();
        camera = eye;
    }
    if (!eye || !GetScene()) return hit;
    ray = eye->ScreenPointToRay(screenPoint);
    engine::Physics::Raycast(*GetScene(), ray, kRayLength, layerMask, hit);
    return hit;
}

// --- the gesture ------------------------------------------------------------------------------------------

Node* InputManager::DraggedNode() const {
    NodeInput* handle = CurrentNodeInput.Get();
    return handle ? handle->MyNode.Get() : nullptr;
}

void InputManager::BeginPress(NodeInput* nodeInput) {
    Node* node = nodeInput ? nodeInput->MyNode.Get() : nullptr;
    if (!node) return;
    // Told before the press's own sounds draw from the random source.
    if (recorder)
        if (const BoardSlot* cell = node->CurrentBoardSlot.Get()) recorder->OnPress(*cell);
    CurrentNodeInput = nodeInput;
    IsDragInProgress = true;
    node->SetHeld(true);
    engine::tween::Scale(node->GetTransform(), kPressedScale, kPressScaleTime);
    if (LineVisuals* location = CurrentNodeLocation.Get()) {
        location->GetTransform().SetPosition(node->GetTransform().Position());
        location->Show();
    }
    engine::Bus().Broadcast<BoardSlot*>(Message::OnBoardSlotSelected, node->CurrentBoardSlot.Get());
    engine::Bus().Broadcast(Message::OnInputStartedFeedback);
    // The anchor, not where the piece stands: a piece still sliding home would shift the whole gesture.
    const engine::Vec3 anchor = node->OriginalPosition;
    // All three start on the anchor and then part: originalPosition stays for the whole gesture,
    // originalPositionToCompareDirection moves to each cell entered, and precisePosition follows
    // the pointer. They must be set before the surface is asked for, since PointerOnDragSurface
    // takes its z from originalPosition.
    originalPosition = originalPositionToCompareDirection = precisePosition = anchor;
    engine::Vec3 grip = anchor;
    if (!PointerOnDragSurface(grip)) {
        // No surface under the press (a scene without one): hold the piece where its own face was hit.
        grip = PerformRaycast(PointerPosition(), InputLayerMask).point;
        grip.z = anchor.z;
    }
    // Keeps the grip, so the piece does not jump to the pointer. With the anchor at x 2 and the
    // grip at 2.3 the offset is -0.3, and a pointer at 3.3 aims the piece at 3.
    dragOffset = anchor - grip;
    // Shows the cross marker while the axis is open; CreateInputData hides it once a line record
    // takes over.
    CurrentCrossInput = std::make_shared<InputData>(nodeInput, CurrentLineCrossVisuals.Get(), node);
}

// Each frame does one of two things: tries to fix the axis, or follows along the fixed one. The
// first test matters because a handle may still be set when no press is held.
void InputManager::ContinueDrag() {
    if (!IsDragInProgress || !DraggedNode()) return;
    // A feed's steps are where the piece went: no speed limit applies again.
    if (IsDirectionDetermined)
        FollowPointer(feed ? std::numeric_limits<float>::infinity()
                           : dragSpeed * GetScene()->clock.deltaTime);
    else
        FixDirection();
}

// A feed supplies separate points for the axis fix and for the follow, because a frame that fixes
// the axis also follows, and forFix picks between them. On false the point is left unwritten, so
// callers must not use it.
bool InputManager::PointerOnDragSurface(engine::Vec3& point, bool forFix) {
    if (feed) {
        if (!(forFix ? fedFix : fedFollow)) return false;
        point = forFix ? fedFixPoint : fedFollowPoint;
        return true;
    }
    int mask = DragLayerMask;
    // Fallback when the scene sets no drag mask: the input layers without those of the pieces.
    if (mask == 0) mask = InputLayerMask & ~engine::Layers::Mask({"UserNode", "Node"});
    const engine::RaycastHit hit = PerformRaycast(PointerPosition(), mask);
    if (!hit.collider || !hit.body) return false;
    point = {hit.point.x, hit.point.y, originalPosition.z};
    return true;
}

// Until the axis is fixed only precisePosition moves; the piece stays where it is. The travel is
// measured on that speed-limited point and not on the pointer, so a far jump may need several
// frames to pass the threshold.
void InputManager::FixDirection() {
    engine::Log::Debug("OnDrag - direction NOT determined");
    engine::Vec3 pointer;
    if (!PointerOnDragSurface(pointer, true)) return;
    const engine::Vec3 target = pointer + dragOffset;
    const float maxStep =
        feed ? std::numeric_limits<float>::infinity() : dragSpeed * GetScene()->clock.deltaTime;
    precisePosition = MoveTowards(precisePosition, target, maxStep);
    if (engine::Vec3::Distance(precisePosition, originalPosition) <= DetermineDirectionAfterOffset) return;
    IsDirectionDetermined = true;
    const float dx = precisePosition.x - originalPosition.x;
    const float dy = precisePosition.y - originalPosition.y;
    // The longer part of the travel wins. With dx 0.3 and dy -0.1 the distance is about 0.32, past
    // the default 0.2, and the axis is Horizontal. Equal parts give Vertical.
    moveDirection = std::fabs(dx) > std::fabs(dy) ? MoveDirection::Horizontal : MoveDirection::Vertical;
    // Needs moveDirection set, since it compares along that axis, and must run before
    // CreateInputData, which stores the sense in the record.
    CalculateDirectionSense();
    // Kept apart because directionSense may turn round in a later follow of the same frame.
    fixSense = directionSense;
    CreateInputData();
    // The piece goes where this frame's step has taken it: a flick's first frame already carries it.
    FollowPointer(0);
}

// Needs a dragged piece, as node is used without a check: ContinueDrag and Release make sure of
// one before they get here. The order is fixed: limit the step, pin it to the line, move the
// piece, then measure the offset and exchange cells.
void InputManager::FollowPointer(float maxStep) {
    Node* node = DraggedNode();
    engine::Vec3 pointer;
    if (!PointerOnDragSurface(pointer)) return;
    const engine::Vec3 target = pointer + dragOffset;
    engine::Vec3 candidate = MoveTowards(precisePosition, target, maxStep);
    // Still reads precisePosition from the previous step, as the new candidate is stored only
    // further down. A turn of the pointer therefore shows in the sense one follow later.
    CalculateDirectionSense();
    engine::Log::Debug(std::string("OnDrag - direction determined  ") + DirectionName(moveDirection) + "  " +
                       std::to_string(directionSense));
    if (moveDirection == MoveDirection::Horizontal)
        candidate.y = originalPosition.y;
    else
        candidate.x = originalPosition.x;
    candidate.z = originalPosition.z;
    BoardSlot* cell = node->CurrentBoardSlot.Get();
    if (cell) ClampToLine(candidate, *cell);
    // Stores the clamped point, so pulling beyond the edge builds up no hidden distance that would
    // have to be undone on the way back.
    precisePosition = candidate;
    // Moves the piece itself, so it must come before OffsetOnAxis, which reads the piece's
    // transform.
    UpdateInputData();
    const float offset = OffsetOnAxis(*node);
    if (cell) SquashHint(*cell, offset);
    FollowNote note{AxisOf(precisePosition), AxisOf(node->OriginalPosition), 0, 0, 0, 0};
    if (cell) LineEnds(*cell, note.low, note.high);
    const BoardSlot* before = node->CurrentBoardSlot.Get();
    if (std::fabs(offset) > kChangePlacesAt) ChangePlaces(offset);
    if (before && node->CurrentBoardSlot.Get() != before) {
        const Vector2Int from = before->BoardCoord, to = node->CurrentBoardSlot.Get()->BoardCoord;
        // Signed count of cells crossed: from x 4 to x 2 gives -2.
        note.swaps = moveDirection == MoveDirection::Horizontal ? to.x - from.x : to.y - from.y;
    }
    note.after = AxisOf(node->OriginalPosition);
    // A release can follow twice in one frame, once inside FixDirection and once without a limit,
    // hence two notes. The test keeps the write inside the array.
    if (followCount < 2) follows[followCount++] = note;
}

void InputManager::ClampToLine(engine::Vec3& candidate, const BoardSlot& cell) const {
    float low, high;
    LineEnds(cell, low, high);
    if (moveDirection == MoveDirection::Horizontal)
        candidate.x = std::clamp(candidate.x, low, high);
    else
        candidate.y = std::clamp(candidate.y, low, high);
}

void InputManager::LineEnds(const BoardSlot& cell, float& low, float& high) const {
    // The centres of the line's two end cells, found by walking the neighbour links from the piece's cell.
    const BoardSlot* first = &cell;
    const BoardSlot* last = &cell;
    while (const BoardSlot* next = NeighbourOnAxis(*first, -1)) first = next;
    while (const BoardSlot* next = NeighbourOnAxis(*last, 1)) last = next;
    const float from = AxisOf(first->GetTransform().Position());
    const float to = AxisOf(last->GetTransform().Position());
    // Sorted because std::clamp in ClampToLine requires low not to exceed high.
    low = std::min(from, to);
    high = std::max(from, to);
}

BoardSlot* InputManager::NeighbourOnAxis(const BoardSlot& cell, int sense) const {
    if (moveDirection == MoveDirection::Horizontal)
        return sense > 0 ? cell.RightBoardSlot.Get() : cell.LeftBoardSlot.Get();
    return sense > 0 ? cell.TopBoardSlot.Get() : cell.BottomBoardSlot.Get();
}

// Measured from the cell the piece belongs to now, unlike GetCurrentNodeInputOffset, which
// measures from where the gesture began.
float InputManager::OffsetOnAxis(const Node& node) const {
    const engine::Vec3 at = node.GetTransform().Position();
    return moveDirection == MoveDirection::Horizontal ? at.x - node.OriginalPosition.x
                                                      : at.y - node.OriginalPosition.y;
}

// Finds at most one neighbour to press down, on the side the piece leans to. At offset 0.45 that
// is the next cell towards larger coordinates; at 0.3 or 0.6 visuals stays null and whatever was
// pressed down stands up again.
void InputManager::SquashHint(const BoardSlot& cell, float offset) {
    const float d = std::fabs(offset);
    engine::SceneObject* visuals = nullptr;
    if (d > kSquashFrom && d < kSquashTo) {
        BoardSlot* next = NeighbourOnAxis(cell, offset > 0 ? 1 : -1);
        Node* neighbour = next ? next->CurrentNode.Get() : nullptr;
        visuals = neighbour ? neighbour->VisualsTR.Get() : nullptr;
    }
    if (squashed.Get() != visuals) StandUpSquashed();
    if (!visuals) return;
    engine::Transform& transform = visuals->GetTransform();
    // Leaves a running tween alone, so the frames spent inside the band do not restart it each
    // time.
    if (transform.localScale.y >= kSquashScale && !engine::tween::IsTweening(transform)) {
        engine::tween::ScaleY(transform, kSquashScale, kSquashTime);
        squashed = visuals;
    }
}

void InputManager::StandUpSquashed() {
    engine::SceneObject* visuals = squashed.Get();
    squashed = nullptr;
    if (!visuals) return;
    engine::Transform& transform = visuals->GetTransform();
    // Whether it is still giving way or already standing up (its new slot settles a piece that changed
    // places), it ends at full height.
    engine::tween::Kill(transform);
    if (transform.localScale.y != 1) engine::tween::ScaleY(transform, 1.f, kSquashTime);
}

void InputManager::ChangePlaces(float offset) {
    Node* node = DraggedNode();
    Board* board = GameplayManager::instance()->currentBoard.Get();
    BoardSlot* start = node ? node->CurrentBoardSlot.Get() : nullptr;
    if (!node || !board || !start) return;
    // The piece moves into the neighbours on the side it stands, whichever way the pointer last went.
    // Halves go to the even neighbour: 1.5 and 2.5 both make two steps.
    const int sense = offset > 0 ? 1 : -1;
    // An offset of -1.3 gives sense -1 and one step; 2.6 gives three steps.
    const int steps = static_cast<int>(std::nearbyint(std::fabs(offset)));
    // The path is gathered before anything moves. A missing neighbour adds nothing, so steps
    // beyond the end of the line are dropped.
    std::vector<BoardSlot*> cells;
    BoardSlot* walk = start;
    for (int k = 0; k < steps; ++k)
        if (BoardSlot* next = NeighbourOnAxis(*walk, sense)) {
            cells.push_back(next);
            walk = next;
        }
    // Exchanges go one cell at a time, so each passed piece shifts by a single cell. On the way
    // from A over B to C, the piece trades A for B and then B for C.
    for (size_t i = 0; i < cells.size(); ++i) {
        // The cell the piece belongs to now, and the one it moves into: both are in hand.
        BoardSlot* tapped = node->CurrentBoardSlot.Get();
        BoardSlot* trigger = cells[i];
        engine::Log::Debug("boardSlotToMove[" + std::to_string(i) + "]: " + SlotText(trigger) +
                           " elementow: " + std::to_string(cells.size()));
        engine::Bus().Broadcast(Message::OnJumpNode);
        engine::Log::Debug("Zamieniam " + SlotText(trigger) + " na " + SlotText(tapped));
        if (!tapped) continue;
        // The piece in trigger is moved to tapped first, while trigger still holds it; only then
        // is the dragged piece assigned there.
        board->MoveNodeTo(trigger, tapped);
        node->AssignToBoardSlot(trigger);
        // The sense is judged from the cell just entered, so turning back within it counts as a
        // change of direction.
        originalPositionToCompareDirection = trigger->GetTransform().Position();
    }
}

// Compares the reached point with the last cell entered; a point exactly on it gives -1. With 2 as
// reference, going from 2.3 to 1.9 turns the sense from 1 to -1. A turn while a record exists
// drops that record and builds a new one for the new sense.
void InputManager::CalculateDirectionSense() {
    const bool horizontal = moveDirection == MoveDirection::Horizontal;
    const float p = horizontal ? precisePosition.x : precisePosition.y;
    const float r = horizontal ? originalPositionToCompareDirection.x : originalPositionToCompareDirection.y;
    const int s = p > r ? 1 : -1;
    if (s != directionSense && CurrentInputData) {
        engine::Log::Debug("IsDirectionDetermined: FALSE " + std::to_string(GetScene()->clock.frameCount));
        directionSense = 0;
        CurrentInputData->DestroyObjects(false);
        // Must be cleared before the call below. With no record that call takes the plain path and
        // ends after one level; with one it would find the sense 0 different again and never stop.
        CurrentInputData = nullptr;
        engine::Log::Debug("Nulluje currentinputdata");
        CalculateDirectionSense();
        CreateInputData();
        return;
    }
    directionSense = s;
}

void InputManager::CreateInputData() {
    if (LineVisuals* cross = CurrentLineCrossVisuals.Get()) cross->Hide();
    CurrentInputData = std::make_shared<InputData>(moveDirection, directionSense, CurrentNodeInput.Get(),
                                                   CurrentLineVisuals.Get(), DraggedNode());
}

void InputManager::UpdateInputData() {
    if (!DraggedNode() || !CurrentInputData) return;
    // Positions first: the offset passed to UpdateScales is read from the piece just moved.
    CurrentInputData->UpdatePositions(precisePosition);
    CurrentInputData->UpdateScales(GetCurrentNodeInputOffset());
}

float InputManager::GetCurrentNodeInputOffset() const {
    Node* node = DraggedNode();
    if (!node) return 0.f;
    // In the board's plane, and along the gesture's axis once it is fixed.
    const engine::Vec3 at = node->GetTransform().Position();
    const float dx = at.x - originalPosition.x, dy = at.y - originalPosition.y;
    if (!IsDirectionDetermined) return std::hypot(dx, dy);
    return std::fabs(moveDirection == MoveDirection::Horizontal ? dx : dy);
}

// Decides between a move and a return by where the piece belongs at the end, not by how far the
// pointer went.
void InputManager::EndPress() {
    // Cleared before anything is broadcast: a valid move takes the input lock below, and the
    // lock's notice would otherwise run AbandonGesture and throw the record away before it is
    // reported.
    IsDragInProgress = false;
    StandUpSquashed();
    Node* node = DraggedNode();
    if (!node) return;
    node->SetHeld(false);
    engine::tween::Scale(node->GetTransform(), 1.f, kPressScaleTime);
    if (LineVisuals* location = CurrentNodeLocation.Get()) location->Hide();
    // Snapped to its cell before the distance is taken, so the test sees whole cells. With cells
    // one unit apart, a drag of 0.45 ends at 0 and goes back, while one of 0.6 has already changed
    // places, ends at 1 and passes the default 0.8.
    if (BoardSlot* cell = node->CurrentBoardSlot.Get())
        node->GetTransform().SetPosition(cell->GetTransform().Position());
    if (GetCurrentNodeInputOffset() < SnapDistance) {
        precisePosition = originalPosition;
        StartRoutine(UpdateInputDataAnim());
    } else {
        OnInputDone(true);
    }
    if (LineVisuals* cross = CurrentLineCrossVisuals.Get()) cross->Hide();
    if (LineVisuals* line = CurrentLineVisuals.Get()) line->Hide();
}

// Finishes a gesture that ended on its starting cell. It holds its own share of the record and
// compares it after the wait, so a record dropped or replaced meanwhile is left alone.
engine::Routine InputManager::UpdateInputDataAnim() {
    engine::Ref<Node> node = DraggedNode();
    const std::shared_ptr<InputData> record = CurrentInputData;
    // Released before the axis was fixed: there is no move to undo and nothing to report.
    if (!node || !record) co_return;
    // The reference is tested on every pass because the piece may be gone by the time the next
    // frame resumes.
    while (node && engine::Vec3::Distance(node->GetTransform().Position(), originalPosition) > kBackHome)
        co_await engine::NextFrame();
    // Dropped meanwhile by a lock: the line is back already.
    if (CurrentInputData != record) co_return;
    record->ResetAllPositions();
    record->UpdateScales(0);
    OnInputDone(false);
}

// Closes the gesture either way. For a valid move the lock is taken before the record is
// announced, so input is already shut when listeners react. The local share keeps the record alive
// through the broadcast, and its marker is hidden only afterwards.
void InputManager::OnInputDone(bool validMove) {
    if (validMove) engine::Bus().Broadcast(Message::LockInput, true);
    if (const std::shared_ptr<InputData> record = CurrentInputData) {
        engine::Bus().Broadcast(Message::OnInputDone, record, validMove);
        record->DestroyObjects(validMove);
        if (Node* node = DraggedNode()) engine::tween::Scale(node->GetTransform(), 1.f, kPressScaleTime);
        CurrentInputData = nullptr;
    }
    CurrentNodeInput = nullptr;
    directionSense = 0;
    IsDirectionDetermined = false;
}

// Ends a held press with no OnInputDone message. Pieces return to the cells they belong to now, so
// exchanges made earlier in the drag are not undone here.
void InputManager::AbandonGesture() {
    if (!IsDragInProgress) return;
    IsDragInProgress = false;
    StandUpSquashed();
    // Told while the handle, the axis and the record are still set; everything below clears them.
    TellEnd(false, true);
    Node* node = DraggedNode();
    if (const std::shared_ptr<InputData> record = CurrentInputData) {
        record->ResetAllPositions();
        record->DestroyObjects(false);
    }
    if (node) {
        node->SetHeld(false);
        // Also covers a press whose axis was never fixed, where there is no line record to put the
        // piece back.
        node->GetTransform().SetPosition(node->OriginalPosition);
        engine::tween::Scale(node->GetTransform(), 1.f, kPressScaleTime);
    }
    for (LineVisuals* marker :
         {CurrentLineVisuals.Get(), CurrentLineCrossVisuals.Get(), CurrentNodeLocation.Get()})
        if (marker) marker->Hide();
    CurrentInputData = nullptr;
    CurrentCrossInput = nullptr;
    CurrentNodeInput = nullptr;
    directionSense = 0;
    IsDirectionDetermined = false;
}

}  // namespace game
