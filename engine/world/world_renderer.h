// Draws the world as the camera sees it: every enabled renderer on an active object, in order of
// sortingOrder, then farther first, then creation order. A sorting group on an object or above it
// draws everything under it as one unit in that order (see SortingGroup).
#pragma once

namespace engine {

class Camera;
class DrawList;
class Scene;

class WorldRenderer {
public:
    static void Draw(Scene& scene, const Camera& camera, DrawList& out);
    // Through Camera::Main(); draws nothing without a camera.
    static void Draw(Scene& scene, DrawList& out);
};

}  // namespace engine
