// What one frame shows, built the same way by every host: the world through the main camera, then
// the screen-space UI on top, into one draw list.
#pragma once

#include "engine/math/vec.h"

namespace engine {

class DrawList;
class Scene;

// Appends the frame to `out` (which the caller clears). Without a camera only the UI is drawn.
void BuildFrameDrawList(Scene& scene, DrawList& out);

// The colour behind everything: the main camera's background, or a neutral dark grey without one.
Color FrameClearColor(Scene& scene);

}  // namespace engine
