// Cost of one board frame on the picture path (software renderer, ARGB8888 surface).
#ifdef MERGELINE_HAVE_SDL

#include <benchmark/benchmark.h>

#include <string>

#include "engine/drawing/draw_list.h"
#include "engine/hosts/sdl/picture.h"

namespace {

using engine::Color;
using engine::DrawList;

// A 4 x 5 board of numbered pieces on a 540 x 960 screen, drawn the way the board draws them.
DrawList BoardFrame() {
    DrawList list;
    const float side = 110, gap = 16, left = (540 - 4 * side - 3 * gap) / 2, top = 200;
    list.FillRect({left - gap, top - gap, 4 * side + 5 * gap, 5 * side + 6 * gap}, Color::Hex(0xbbada0), 18);
    int value = 2;
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 4; ++column) {
            engine::Rect tile{left + column * (side + gap), top + row * (side + gap), side, side};
            list.FillRect(tile, Color::Hex(0xede0c8 - 0x0a1020 * ((row * 4 + column) % 6)), 14);
            list.Text(std::to_string(value), "", value < 1000 ? 48 : 36, Color::Hex(0x776e65), tile, {},
                      true);
            value = value >= 8192 ? 2 : value * 2;
        }
    }
    return list;
}

void RenderBoardFrame(benchmark::State& state) {
    engine::Picture picture(540, 960);
    DrawList frame = BoardFrame();
    picture.Draw(frame, Color::Hex(0xfaf8ef));  // warms the text cache
    for (auto _ : state) {
        picture.Draw(frame, Color::Hex(0xfaf8ef));
        engine::PicturePixels pixels = picture.Pixels();
        benchmark::DoNotOptimize(pixels.rgba.data());
    }
}
BENCHMARK(RenderBoardFrame)->Unit(benchmark::kMillisecond);

}  // namespace

#endif
