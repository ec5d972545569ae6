// Frames every new board: the camera moves over the board's middle and back in proportion to its
// size, so a square board fills the same share of the view whatever its size. Its turn and field of
// view stay as the scene set them.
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
    float CameraYOffset = -1;  // world units, from the board's middle
    float multiplier = 6;

    void Awake() override;
    void RemapRefs(const engine::RefRemap& remap) override { remap(camera); }

    void SetCamera(Board* board);

    // Where the camera stands for a square board of n cells a side seen with this vertical field of
    // view (degrees), on a grid of one world unit.
    static engine::Vec3 FitPosition(int n, float fieldOfView, float yOffset, float multiplier);
};

}  // namespace game
