#include "engine/hosts/frame_drawing.h"

#include "engine/core/scene.h"
#include "engine/drawing/draw_list.h"
#include "engine/ui/ui_renderer.h"
#include "engine/world/camera.h"
#include "engine/world/world_renderer.h"

namespace engine {

namespace {
// The main camera when it belongs to this scene (a test may keep another scene alive beside it).
const Camera* CameraOf(Scene& scene) {
    const Camera* camera = Camera::Main();
    if (camera && camera->GetScene() == &scene) return camera;
    return scene.FindObjectOfType<Camera>();
}
}  // namespace

void BuildFrameDrawList(Scene& scene, DrawList& out) {
    if (const Camera* camera = CameraOf(scene)) WorldRenderer::Draw(scene, *camera, out);
    UIRenderer::Draw(scene, out);
}

Color FrameClearColor(Scene& scene) {
    if (const Camera* camera = CameraOf(scene)) return camera->backgroundColor;
    return Color::Hex(0x202124);
}

}  // namespace engine
