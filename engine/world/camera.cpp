/*
 * Converts between world points and screen pixels with one scale, PixelsPerUnit at the point's
 * depth, shared by both directions so that they undo each other while it is above zero. Screen
 * size is read on each call, so a resize needs no update here. Rays are built from the
 * pixel-to-world mapping, and Main prefers the explicit choice over a search of the current scene.
 */
#include "engine/world/camera.h"

#include <cmath>

#include "engine/core/scene.h"
#include "engine/drawing/screen.h"

namespace engine {
namespace {

// Depths closer than this are treated as this, so points at the camera do not divide by zero.
constexpr float kMinDepth = 1e-4f;

float HalfHeightAtUnitDepth(float fieldOfView) {
    return std::tan(fieldOfView * kPi / 180.f / 2);
}

}  // namespace

Ref<Camera>& Camera::Explicit() {
    static Ref<Camera> chosen;
    return chosen;
}

Camera* Camera::Main() {
    // A disabled choice is passed over, not forgotten, so it takes over again once enabled.
    if (Camera* chosen = Explicit().Get(); chosen && chosen->IsAlive() && chosen->IsActiveAndEnabled())
        return chosen;
    Scene* scene = Scene::CurrentOrNull();
    return scene ? scene->FindObjectOfType<Camera>() : nullptr;
}

void Camera::SetMain(Camera* camera) {
    Explicit() = Ref<Camera>(camera);
}

Vec3 Camera::Position() const {
    return GetTransform().Position();
}

float Camera::PixelsPerUnit(float depth) const {
    const float half = HalfHeightAtUnitDepth(fieldOfView);
    if (depth <= 0 || half <= 0 || Screen::height <= 0) return 0;
    // At 60 degrees, 1080 pixels high and depth 10, the view is about 11.55 units tall, giving
    // about 93.5 pixels per unit.
    return static_cast<float>(Screen::height) / (2 * depth * half);
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    const Vec3 d = world - Position();
    const float ppu = PixelsPerUnit(std::fabs(d.z) < kMinDepth ? kMinDepth : std::fabs(d.z));
    // Behind the camera the picture is mirrored, as a pinhole would have it.
    const float sign = d.z < 0 ? -1.f : 1.f;
    return {Screen::width / 2.f + sign * d.x * ppu, Screen::height / 2.f + sign * d.y * ppu, d.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screenAndDepth) const {
    const float depth = screenAndDepth.z;
    const float ppu = PixelsPerUnit(std::fabs(depth) < kMinDepth ? kMinDepth : std::fabs(depth));
    const Vec3 eye = Position();
    // Without a scale, as with a screen height of 0, the point falls straight ahead of the eye
    // instead of dividing by zero.
    if (ppu <= 0) return eye + Vec3{0, 0, depth};
    const float sign = depth < 0 ? -1.f : 1.f;
    return eye + Vec3{sign * (screenAndDepth.x - Screen::width / 2.f) / ppu,
                      sign * (screenAndDepth.y - Screen::height / 2.f) / ppu, depth};
}

Ray Camera::ScreenPointToRay(Vec2 screen) const {
    const float nearDepth = nearClipPlane > kMinDepth ? nearClipPlane : kMinDepth;
    const Vec3 onNear = ScreenToWorldPoint(Vec3(screen, nearDepth));
    const Vec3 direction = (onNear - Position()).Normalized();
    return {onNear, direction.Length() > 0 ? direction : Vec3{0, 0, 1}};
}

}  // namespace engine
