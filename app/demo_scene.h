// A small scene of engine pieces that stands in until the game builds its own: a camera, a board of
// numbered tiles, a tile that follows a drag, and a title on a UI canvas.
#pragma once

namespace engine {
class Scene;
}

namespace app {

// Sets the scene's builder to the demo and builds it (a reload builds it again).
void BuildDemoScene(engine::Scene& scene);

}  // namespace app
