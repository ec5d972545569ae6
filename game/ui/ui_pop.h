// A UI object's pop: it swells to `peak` and settles back. With less motion (Motion) it keeps its size
// and its text fades in from faint over the same time instead, so whatever waits on the pop waits as
// long either way.
#pragma once

#include "engine/core/scene_object.h"
#include "engine/tween/ease.h"
#include "engine/tween/sequence.h"

namespace game {

engine::tween::Sequence Pop(engine::SceneObject& object, float peak, float grow, float settle,
                            engine::tween::Ease settleEase = engine::tween::Ease::Linear);

}  // namespace game
