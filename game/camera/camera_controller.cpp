/*
 * Moves the main camera, found on waking, each time a board is announced; without a camera or a
 * board with columns it stays where it is.
 */
#include "game/camera/camera_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/events/event_bus.h"
#include "engine/world/camera.h"
#include "game/board/board.h"
#include "game/core/message.h"

namespace game {

void CameraController::Awake() {
    Listen(Message::OnBoardCreated, &CameraController::SetCamera);
    camera = engine::Camera::Main();
}

engine::Vec3 CameraController::FitPosition(int n, float fieldOfView, float yOffset, float multiplier) {
    const float h = n * 0.5f;
    const float t = std::tan(fieldOfView * engine::kPi / 180.f / 2);
    // Cell centres run from 0 to n - 1, so five cells have their middle at 2. With 60 degrees and
    // multiplier 6 the camera stands about 8.66 back.
    return {h - 0.5f, h - 0.5f + yOffset, -(h * t * multiplier)};
}

void CameraController::SetCamera(Board* board) {
    engine::Camera* eye = camera.Get();
    // A board without columns has no size to fit.
    if (!eye || !board || board->ColumnCount() == 0) return;
    // The longer side decides; column 0 exists because of the check above.
    const int n = std::max(board->ColumnCount(), board->RowCount(0));
    eye->GetTransform().SetPosition(FitPosition(n, eye->fieldOfView, CameraYOffset, multiplier));
}

}  // namespace game
