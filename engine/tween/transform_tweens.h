// Tweens of a transform: moves, scales, rotation and a scale shake. Each is owned by the transform's
// object and targets the transform, so IsTweening(transform) / Kill(transform) find them.
#pragma once

#include "engine/core/scene_object.h"
#include "engine/math/vec.h"
#include "engine/tween/tween.h"

namespace engine::tween {

// World position.
Tween Move(Transform& transform, Vec3 to, float duration);
Tween MoveX(Transform& transform, float to, float duration);
Tween MoveY(Transform& transform, float to, float duration);
Tween MoveLocal(Transform& transform, Vec3 to, float duration);

// Local scale.
Tween Scale(Transform& transform, Vec3 to, float duration);
Tween Scale(Transform& transform, float to, float duration);
Tween ScaleX(Transform& transform, float to, float duration);
Tween ScaleY(Transform& transform, float to, float duration);
Tween ScaleZ(Transform& transform, float to, float duration);

// Rotation about the view axis in degrees (world and local). The angle is tweened as a number: going
// from 0 to 360 makes a full turn rather than standing still.
Tween Rotate(Transform& transform, float degreesZ, float duration);
Tween RotateLocal(Transform& transform, float degreesZ, float duration);

// Shakes the local scale around the scale it has when the shake starts and ends exactly there.
// vibrato: direction changes per second; randomness: 0..180 degrees of freedom for each new direction
// (0 swings back and forth along one line); fadeOut: the swings shrink to nothing by the end.
Tween ShakeScale(Transform& transform, float duration, Vec3 strength, int vibrato = 10, float randomness = 90,
                 bool fadeOut = true);
Tween ShakeScale(Transform& transform, float duration, float strength, int vibrato = 10,
                 float randomness = 90, bool fadeOut = true);

}  // namespace engine::tween
