/*
 * Moves the camera so that a board, with its frame, fits the room BoardView leaves free. A
 * board-created message, or a change of room or screen size noticed in Update, leads to SetCamera.
 * That measures the board with ExtentOf, asks FitPosition for a place and moves the camera there.
 * SetCamera also stores the board, room and screen size it used, which are what Update compares
 * against.
 */
#include "game/camera/camera_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/drawing/screen.h"
#include "engine/events/event_bus.h"
#include "engine/world/camera.h"
#include "engine/world/sprite_renderer.h"
#include "game/board/board.h"
#include "game/camera/board_view.h"
#include "game/core/message.h"

namespace game {

void CameraController::Awake() {
    Listen(Message::OnBoardCreated, &CameraController::SetCamera);
    camera = engine::Camera::Main();
}

void CameraController::Update() {
    const engine::Vec2 screen{static_cast<float>(engine::Screen::width),
                              static_cast<float>(engine::Screen::height)};
    // Both values are compared because FitPosition depends on both: the screen can change size
    // while the room's rectangle stays the same.
    if (!framed.Get() || (BoardView::ScreenRect() == framedFor && screen == framedScreen)) return;
    SetCamera(framed.Get());
}

CameraController::BoardExtent CameraController::ExtentOf(const Board& board) {
    const int columns = board.ColumnCount();
    const int rows = columns > 0 ? board.RowCount(0) : 0;
    BoardExtent extent;
    extent.cells = std::max(1, std::max(columns, rows));
    if (const engine::SpriteRenderer* frame = board.BoardFrameSR.Get()) {
        const engine::Vec3 at = frame->GetTransform().Position();
        const engine::Vec3 scale = frame->GetTransform().LossyScale();
        extent.centre = {at.x, at.y};
        extent.size = {std::fabs(frame->size.x * scale.x), std::fabs(frame->size.y * scale.y)};
    } else {
        // Without a frame, cells count as one unit wide with centres at whole coordinates from 0,
        // so 5 columns centre on x = 2.
        extent.centre = {(columns - 1) * 0.5f, (rows - 1) * 0.5f};
        extent.size = {static_cast<float>(columns), static_cast<float>(rows)};
    }
    return extent;
}

engine::Vec3 CameraController::FitPosition(const BoardExtent& board, float fieldOfView, float multiplier,
                                           engine::Rect room, engine::Vec2 screenSize) {
    const float t = std::tan(fieldOfView * engine::kPi / 180.f / 2);
    // Pixels a world unit spans at distance d: screenHeight / (2 d t).
    float distance = board.cells * 0.5f * t * multiplier;
    if (screenSize.y > 0 && room.width > 0 && room.height > 0 && board.size.x > 0 && board.size.y > 0 &&
        t > 0) {
        const float fit = std::min(room.width / board.size.x, room.height / board.size.y);
        // With t = 0.5, a 5 by 5 board, a room of 1000 by 1500 and a screen height of 2000, fit is
        // 200 pixels per unit and this distance is 10. At multiplier 6 the nearest distance is
        // 7.5, so 10 wins.
        distance = std::max(distance, screenSize.y / (2 * fit * t));
    }
    const float ppu = screenSize.y > 0 && t > 0 ? screenSize.y / (2 * distance * t) : 0;
    if (ppu <= 0) return {board.centre.x, board.centre.y, -distance};
    const engine::Vec2 middle = room.Center();
    // The camera moves opposite to the room's offset: a room centred 100 pixels above the screen's
    // middle, at 200 pixels per unit, lowers the camera by 0.5 so the board shows higher.
    return {board.centre.x - (middle.x - screenSize.x / 2) / ppu,
            board.centre.y - (middle.y - screenSize.y / 2) / ppu, -distance};
}

void CameraController::SetCamera(Board* board) {
    engine::Camera* eye = camera.Get();
    // A board without columns has no size to fit.
    if (!eye || !board || board->ColumnCount() == 0) return;
    framed = board;
    framedFor = BoardView::ScreenRect();
    framedScreen = {static_cast<float>(engine::Screen::width), static_cast<float>(engine::Screen::height)};
    eye->GetTransform().SetPosition(
        FitPosition(ExtentOf(*board), eye->fieldOfView, multiplier, framedFor, framedScreen));
}

}  // namespace game
