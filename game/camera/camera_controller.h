// Frames every new board: the camera moves over the board and back so that the board with its frame
// lies inside the room the HUD leaves on the screen (BoardView), its middle over the room's middle.
// It stands as near as the distance factor allows (the board then fills the same share of the view's
// height whatever its size) and farther back where the room is narrower than that, as on a tall
// phone. A new screen size or safe area (a turned phone, a resized window) frames the board again.
// Its turn and field of view stay as the scene set them.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/vec.h"

namespace engine {
class Camera;
}

namespace game {

class Board;

class CameraController : public engine::Behaviour<CameraController> {
public:
    engine::Ref<engine::Camera> camera;
    float multiplier = 6;  // distance factor: the nearest the camera comes, per cell of the board

    void Awake() override;
    void RemapRefs(const engine::RefRemap& remap) override { remap(camera); }
    void Update() override;

    void SetCamera(Board* board);

    // The world rectangle a board takes on its plane: its frame, or its cells where it has none.
    struct BoardExtent {
        engine::Vec2 centre;
        engine::Vec2 size;
        int cells = 1;  // the larger side, in cells
    };
    static BoardExtent ExtentOf(const Board& board);

    // Where the camera stands so that `board` lies inside `room` (screen points, bottom-left origin) of
    // a screen of `screenSize` pixels, seen with this vertical field of view (degrees).
    static engine::Vec3 FitPosition(const BoardExtent& board, float fieldOfView, float multiplier,
                                    engine::Rect room, engine::Vec2 screenSize);

private:
    engine::Ref<Board> framed;
    engine::Rect framedFor;  // the board's room when it was framed
    engine::Vec2 framedScreen;
};

}  // namespace game
