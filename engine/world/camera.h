// The perspective camera the world is seen through: it looks along +z with y up, sits where its
// object is (rotation is not used) and maps world points to screen pixels (origin bottom-left).
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/vec.h"
#include "engine/world/bounds.h"

namespace engine {

class Camera : public Behaviour<Camera> {
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    Color backgroundColor = Color::Black();

    // The camera set with SetMain while it is alive and active, else the first active camera in creation
    // order.
    static Camera* Main();
    // nullptr goes back to the first active camera.
    static void SetMain(Camera* camera);

    Vec3 Position() const;
    // Pixels one world unit spans at this depth in front of the camera (0 at or behind the camera).
    float PixelsPerUnit(float depth) const;

    // x, y in screen pixels (bottom-left origin), z = depth along +z from the camera.
    Vec3 WorldToScreenPoint(Vec3 world) const;
    // The world point under a screen pixel at a depth (z of the argument) in front of the camera.
    Vec3 ScreenToWorldPoint(Vec3 screenAndDepth) const;
    // From the near plane through the screen point; the direction has unit length.
    Ray ScreenPointToRay(Vec2 screen) const;

private:
    static Ref<Camera>& Explicit();
};

}  // namespace engine
