// Draws the screen-space UI into a frame's draw list: canvases by sortingOrder, each depth-first in
// hierarchy order, with the opacity of canvas groups multiplied in.
#pragma once

namespace engine {

class DrawList;
class Scene;

struct UIRenderer {
    static void Draw(Scene& scene, DrawList& out);
};

}  // namespace engine
