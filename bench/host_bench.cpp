// Cost of one whole headless frame: the scene's frame, the world and UI draw list, and drawing that
// list into the picture (what --screenshot and reference images pay per frame).
#ifdef MERGELINE_HAVE_SDL

#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/scene.h"
#include "engine/hosts/headless_host.h"
#include "engine/hosts/sdl/picture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/world/camera.h"
#include "engine/world/material.h"
#include "engine/world/mesh_renderer.h"
#include "engine/world/text_renderer.h"

namespace {

using engine::Color;

// A 4 x 5 board of numbered tiles under a perspective camera, and one UI text, at 540 x 960.
void BuildBoard(engine::Scene& scene) {
    auto& camera = scene.CreateObject("Camera");
    camera.GetTransform().localPosition = {0, 0, -10};
    camera.AddComponent<engine::Camera>().backgroundColor = Color::Hex(0x1e2a38);
    auto material = engine::MaterialLibrary::Register("bench tile", Color::Hex(0x5dade2));
    int value = 2;
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 4; ++column) {
            auto& tile = scene.CreateObject("Tile");
            tile.GetTransform().localPosition = {(column - 1.5f) * 1.4f, (2 - row) * 1.4f, 0};
            auto& mesh = tile.AddComponent<engine::MeshRenderer>();
            mesh.material = material;
            mesh.size = {1.25f, 1.25f};
            auto& text = scene.CreateObject("Label", &tile).AddComponent<engine::TextRenderer>();
            text.text = std::to_string(value);
            text.sortingOrder = 1;
            text.bold = true;
            value = value >= 8192 ? 2 : value * 2;
        }
    }
    auto& canvas = scene.CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    auto& title = scene.CreateObject("Title", &canvas);
    auto& rect = title.AddComponent<engine::RectTransform>();
    rect.SetAnchors({0, 1}, {1, 1});
    rect.pivot = {0.5f, 1};
    rect.sizeDelta = {0, 160};
    title.AddComponent<engine::Text>().text = "Score 2048";
}

void HeadlessWholeFrame(benchmark::State& state) {
    engine::HeadlessHost host;
    BuildBoard(host.GetScene());
    engine::Picture picture(host.ScreenWidth(), host.ScreenHeight());
    host.RunFrames(1);
    picture.Draw(host.LastFrame(), host.LastClearColor());  // warms the text cache
    for (auto _ : state) {
        host.RunFrames(1);
        picture.Draw(host.LastFrame(), host.LastClearColor());
        engine::PicturePixels pixels = picture.Pixels();
        benchmark::DoNotOptimize(pixels.rgba.data());
    }
}
BENCHMARK(HeadlessWholeFrame)->Unit(benchmark::kMillisecond);

// The same frame without the picture: what a headless test run pays per frame.
void HeadlessFrameWithoutPicture(benchmark::State& state) {
    engine::HeadlessHost host;
    BuildBoard(host.GetScene());
    for (auto _ : state) host.RunFrames(1);
}
BENCHMARK(HeadlessFrameWithoutPicture)->Unit(benchmark::kMicrosecond);

}  // namespace

#endif
