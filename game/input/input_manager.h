// The drag controller: turns one pointer gesture on a piece into a move along its row or column. The
// piece follows the pointer on one axis, never past the board's edge, and changes places with each
// neighbour it passes by more than half a cell; a release on another cell hands the move to the
// board check, a release on the starting cell puts the line back.
#pragma once

#include <memory>
#include <optional>

#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/drawing/screen.h"
#include "engine/math/vec.h"
#include "engine/ui/ui_event.h"
#include "engine/world/bounds.h"
#include "engine/world/physics.h"
#include "game/core/move_direction.h"
#include "game/core/singleton_behaviour.h"
#include "game/input/gesture_step.h"

namespace engine {
class Camera;
}  // namespace engine

namespace game {

class BoardSlot;
class InputLock;
class LineVisuals;
class Node;
class NodeInput;
struct InputData;

class InputManager : public SingletonBehaviour<InputManager> {
public:
    bool InputEnabled = false;
    int InputLayerMask = 0;  // set by the scene; nothing is pickable without it
    // The layers a held piece is dragged over (the drag surface), never the pieces themselves: a ray
    // that met the dragged piece's own face would carry it towards the camera. Set by the scene; without
    // it the input mask less the pieces' layers is used.
    int DragLayerMask = 0;
    engine::Ref<engine::Camera> camera;
    engine::Ray ray;
    engine::Vec3 dragOffset{};
    float dragSpeed = 100;
    bool IsDragInProgress = false;
    float DetermineDirectionAfterOffset = 0.2f;
    float SnapDistance = 0.8f;
    bool IsDirectionDetermined = false;
    MoveDirection moveDirection = MoveDirection::Horizontal;
    int directionSense = 0;
    std::shared_ptr<InputData> CurrentInputData;
    std::shared_ptr<InputData> CurrentCrossInput;
    engine::Ref<NodeInput> CurrentNodeInput;
    engine::Vec3 originalPosition{};
    engine::Vec3 originalPositionToCompareDirection{};
    engine::Vec3 precisePosition{};
    engine::Ref<LineVisuals> CurrentLineVisuals;
    engine::Ref<LineVisuals> CurrentLineCrossVisuals;
    engine::Ref<LineVisuals> CurrentNodeLocation;
    bool lockGameplay = false;
    float smoothTime = 0.3f;
    engine::Vec3 velocity{};
    float currentNodeOffset = 0;

    // Hears every gesture taken (the replay's recorder), or none.
    GestureRecorder* recorder = nullptr;
    // While set, the gestures come from it and the pointer is not read (a replay).
    GestureFeed* feed = nullptr;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    // Losing focus or going to the background lets go of a held piece as a release would.
    void OnApplicationPause(bool paused) override;
    void RemapRefs(const engine::RefRemap& remap) override;

    // A pointer led by the keys (KeyCarry) instead of the screen's: from the next frame on the
    // controller reads this one, its press and release edges once each, and the screen's pointer is not
    // read until a release of it has been read. So a piece carried by keys moves exactly as one dragged.
    void GuidePointer(const engine::PointerState& state);
    bool PointerGuided() const { return guided.has_value(); }
    // Gestures are read now: input enabled, neither input nor play locked.
    bool ReadsGestures() const { return InputEnabled && !lockGameplay && !InputLocked(); }

    void EnableInput();
    void DisableInput();
    void LockGameplay(bool lock);
    // The input lock holds: no gesture starts or goes on (the lock's one owner is InputLock).
    bool InputLocked() const;
    engine::RaycastHit PerformRaycast(engine::Vec2 screenPoint, int layerMask);

    void BeginPress(NodeInput* nodeInput);
    void ContinueDrag();
    void EndPress();
    void CalculateDirectionSense();
    void CreateInputData();
    void UpdateInputData();
    float GetCurrentNodeInputOffset() const;
    engine::Routine UpdateInputDataAnim();
    void OnInputDone(bool validMove);

    // A feed's press on the piece of cell (x, y); false when there is none to pick up.
    bool FeedPress(int x, int y);
    // A feed's step of the gesture held.
    void FeedStep(const GestureStep& step);

private:
    // What one follow of the pointer did, along the axis: where the piece went, the centre of its
    // cell before and after the changes of places, how many it made (signed), and the line's ends.
    struct FollowNote {
        float at, before, after, low, high;
        int swaps;
    };
    FollowNote follows[2]{};
    int followCount = 0;
    int fixSense = 0;
    // The feed's points for this frame's axis fix and follow; none: the pointer met no surface.
    bool fedFix = false, fedFollow = false;
    engine::Vec3 fedFixPoint{}, fedFollowPoint{};

    engine::Ref<InputLock> lock;
    // The visuals the squash hint holds down, if any.
    engine::Ref<engine::SceneObject> squashed;
    engine::UIEvent::ListenerId lockTakenListener = 0;
    engine::UIEvent::ListenerId lockSettledListener = 0;

    std::optional<engine::PointerState> guided;
    bool readingGuided = false;  // this frame's pointer is the guided one
    engine::Vec2 guidedPosition{};

    // This frame's pointer: the guided one while there is one (taking its edges), else the screen's.
    engine::PointerState TakePointer();
    engine::Vec2 PointerPosition() const;
    // A press that began while input was locked (the board settling) and is held still: when the lock
    // opens it picks up the piece under the pointer. A press released inside the lock does nothing.
    bool pressHeldThroughLock = false;
    // The settled moment hands the held press over: it is taken on the next frame, where a press made
    // then would be read.
    bool pickUpHeldPress = false;

    // The lock's two moments: taken (a held gesture ends without a move), settled (input opens).
    void OnInputLockTaken();
    void OnInputSettled();
    // While locked: remembers a press on the board, forgets it on its release.
    void NoteLockedPress(const engine::PointerState& pointer);
    // A press at this screen point: the piece under it is picked up, unless a panel or button is there.
    void PressAt(engine::Vec2 screenPoint);
    Node* DraggedNode() const;
    // Where the pointer ray meets the drag surface, in the board's plane (z of the pressed piece's
    // anchor); none when the ray misses it or meets a collider without a physics body.
    bool PointerOnDragSurface(engine::Vec3& point, bool forFix = false);
    // Lets go of a held press without a last step (a new press, the app paused), told to the recorder
    // before the press ends; false when none was held.
    bool EndHeldPress(bool inPressFrame);
    // The release: the pointer's last position is followed first, so a flick ends where it let go.
    void Release();
    void FixDirection();
    // One step after the pointer, at most maxStep world units.
    void FollowPointer(float maxStep);
    // Keeps the candidate within the gesture's row or column, between the centres of its end cells.
    void ClampToLine(engine::Vec3& candidate, const BoardSlot& cell) const;
    // The centres of the line's end cells on the gesture's axis.
    void LineEnds(const BoardSlot& cell, float& low, float& high) const;
    // A frame of the held press (the pointer's or a feed's step), told to the recorder as a step.
    void FollowHeldPress();
    // The recorder's part (gesture_replay.cpp): what this frame's calls did, as a step.
    void BeginNotes();
    GestureStep StepOfFrame(bool wasFixed, bool release) const;
    void Tell(const GestureStep& step);
    void TellEnd(bool inPressFrame, bool abandoned = false);
    float AxisOf(const engine::Vec3& v) const;
    // The neighbour of a cell on the gesture's axis, towards larger (+1) or smaller (-1) coordinates.
    BoardSlot* NeighbourOnAxis(const BoardSlot& cell, int sense) const;
    // The dragged piece's signed distance from its cell's centre along the gesture's axis.
    float OffsetOnAxis(const Node& node) const;
    // The neighbour about to change places with the dragged piece gives way a little; it stands up
    // again when the drag turns back or ends short of it.
    void SquashHint(const BoardSlot& cell, float offset);
    void StandUpSquashed();
    void ChangePlaces(float offset);
    // A lock or a disable that arrives while a press is held ends the gesture without a move: the
    // release would otherwise never be read.
    void AbandonGesture();
};

}  // namespace game
