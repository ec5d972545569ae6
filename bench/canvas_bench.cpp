// The software canvas against a bare SDL program: a full 4 x 4 board with its HUD at 1080 x 1920,
// drawn once through SdlCanvas (what the window and the pictures pay) and once by plain SDL calls
// with everything worked out beforehand (rectangles filled as rectangles, corners as fans, images
// and texts copied from textures made up front). The second is the floor the canvas is held to.
#ifdef MERGELINE_HAVE_SDL

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/drawing/draw_list.h"
#include "engine/drawing/image_library.h"
#include "engine/hosts/sdl/picture.h"
#include "engine/hosts/sdl/sdl_text_cache.h"

namespace {

using engine::Color;
using engine::DrawList;
using engine::Rect;

// GameFrame's coordinates are plain numbers taken at this size and do not follow these constants:
// changing them resizes the two targets and the background's clipping, not the layout.
constexpr int kWidth = 1080, kHeight = 1920;
constexpr const char* kHalo = "bench halo";
const Color kClear = Color::Black();  // the game clears to black under its background

// A soft white ring, as the board's slots wear behind their pieces.
void RegisterHalo() {
    constexpr int side = 64;  // as the game's
    // Four bytes per pixel, 64 * 64 * 4 = 16384 in all, row after row from the top; the pixel at x
    // = 1, y = 2 starts at byte (2 * 64 + 1) * 4 = 516.
    std::vector<std::uint8_t> rgba(side * side * 4);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // Distance of the pixel's centre from the image's centre, in half sides: the
            // half-pixel shift makes the ring symmetric (x = 0 gives -31.5, x = 63 gives 31.5).
            // The middle of an edge is near 1, a corner near 1.39.
            float d = std::hypot(x - side / 2 + 0.5f, y - side / 2 + 0.5f) / (side / 2);
            // Full strength at 0.85, fading linearly to nothing a sixth away on the inside (about
            // 0.68). On the outside the fade is cut at 1, where about a tenth is left, so the
            // corners stay empty.
            float a = d > 1 ? 0 : std::max(0.f, 1 - std::fabs(d - 0.85f) * 6);
            std::uint8_t* p = &rgba[(y * side + x) * 4];
            // White even where alpha is 0: the image is drawn over four times enlarged, and linear
            // filtering would mix dark fringes into the ring if the clear pixels were black.
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<std::uint8_t>(a * 255);
        }
    engine::ImageLibrary::Register(kHalo, side, side, rgba);
}

// What the game draws on a 4 x 4 board at 1080 x 1920, command for command as taken from a running
// game: the world's background (a quad far larger than the screen), the board's panel, translucent
// slots with their halos, sixteen numbered pieces, and the HUD (level badge, progress bar, round
// buttons, score, moves and the board-size pill).
DrawList GameFrame() {
    DrawList list;
    // Reaches from -5546.2 to 6626.1 across and from -5278.3 to 6894.0 down, so it covers the
    // whole target and is opaque. BareFrame::Draw relies on this when it leaves out the clear;
    // commands are painted in list order, so it has to come first.
    list.FillRect({-5546.2f, -5278.3f, 12172.3f, 12172.3f}, Color::Hex(0xf4efe6).WithAlpha(1.00f), 0.0f);
    list.FillRect({30.0f, 210.0f, 1020.0f, 1020.0f}, Color::Hex(0x7f7f8c).WithAlpha(0.12f), 52.8f);
    // Slots go column by column from the left, each column from the bottom up (y grows downwards),
    // at a pitch of 240 pixels. The halos, pieces and numbers below keep the same order, so the
    // n-th entry of each group belongs to the same cell.
    list.FillRect({67.2f, 967.2f, 225.6f, 225.6f}, Color::Hex(0x7f7f8c).WithAlpha(0.16f), 38.4f);
    list.FillRect({67.2f, 727.2f, 225.6f, 225.6f}, Color::Hex(0x7f7f8c).WithAlpha(0.16f), 38.4f);
    list.FillRect({67.2f, 487.2f, 225.6f, 225.6f}, Color::Hex(0x7f7f8c).WithAlpha(0.16f), 38.4f);
    list.FillRect({67.2f, 247.2f, 225.6f, 225.6f}, Color::Hex(0x7f7f8c).WithAlpha(0.16f), 38.4f);
    list.FillRect({307.2f, 967.2f, 225.6f, 225.6f}, Color::Hex(0x7f7f8c).WithAlpha(0.16f), 38.4f);
    list.FillRect({307.2f, 727.2f, 225.6f, 225.6f}, Color::Hex(0x7f7f8c).WithAlpha(0.16f), 38.4f);
    list.FillRect({307.2f, 487.2f, 225.6f, 225.6f}, Color::Hex(0x7f7f8c).WithAlpha(0.16f), 38.4f);
    list.FillRect({307.2f, 247.2f, 225.6f, 225.6f}, Color::Hex(0x7f7f8c).WithAlpha(0.16f), 38.4f);
    list.FillRect({547.2f, 967.2f, 225.6f, 225.6f}, Color::Hex(0x7f7f8c).WithAlpha(0.16f), 38.4f);
    list.FillRect({547.2f, 727.2f, 225.6f, 225.6f}, Color::Hex(0x7f7f8c).WithAlpha(0.16f), 38.4f);
    list.FillRect({547.2f, 487.2f, 225.6f, 225.6f}, Color::Hex(0x7f7f8c).WithAlpha(0.16f), 38.4f);
    list.FillRect({547.2f, 247.2f, 225.6f, 225.6f}, Color::Hex(0x7f7f8c).WithAlpha(0.16f), 38.4f);
    list.FillRect({787.2f, 967.2f, 225.6f, 225.6f}, Color::Hex(0x7f7f8c).WithAlpha(0.16f), 38.4f);
    list.FillRect({787.2f, 727.2f, 225.6f, 225.6f}, Color::Hex(0x7f7f8c).WithAlpha(0.16f), 38.4f);
    list.FillRect({787.2f, 487.2f, 225.6f, 225.6f}, Color::Hex(0x7f7f8c).WithAlpha(0.16f), 38.4f);
    list.FillRect({787.2f, 247.2f, 225.6f, 225.6f}, Color::Hex(0x7f7f8c).WithAlpha(0.16f), 38.4f);
    // A halo is about 24 pixels larger than its slot on each side, so neighbours overlap (the
    // first ends at 317.6, the next column's starts at 283.1) and those pixels are blended more
    // than once.
    list.Image(kHalo, {43.4f, 942.7f, 274.2f, 274.2f}, Color::White().WithAlpha(0.22f));
    list.Image(kHalo, {43.4f, 703.1f, 274.2f, 274.2f}, Color::White().WithAlpha(0.22f));
    list.Image(kHalo, {43.4f, 463.4f, 274.2f, 274.2f}, Color::White().WithAlpha(0.22f));
    list.Image(kHalo, {43.4f, 223.8f, 274.2f, 274.2f}, Color::White().WithAlpha(0.22f));
    list.Image(kHalo, {283.1f, 942.7f, 274.2f, 274.2f}, Color::White().WithAlpha(0.22f));
    list.Image(kHalo, {283.1f, 703.1f, 274.2f, 274.2f}, Color::White().WithAlpha(0.22f));
    list.Image(kHalo, {283.1f, 463.4f, 274.2f, 274.2f}, Color::White().WithAlpha(0.22f));
    list.Image(kHalo, {283.1f, 223.8f, 274.2f, 274.2f}, Color::White().WithAlpha(0.22f));
    list.Image(kHalo, {522.7f, 942.7f, 274.2f, 274.2f}, Color::White().WithAlpha(0.22f));
    list.Image(kHalo, {522.7f, 703.1f, 274.2f, 274.2f}, Color::White().WithAlpha(0.22f));
    list.Image(kHalo, {522.7f, 463.4f, 274.2f, 274.2f}, Color::White().WithAlpha(0.22f));
    list.Image(kHalo, {522.7f, 223.8f, 274.2f, 274.2f}, Color::White().WithAlpha(0.22f));
    list.Image(kHalo, {762.4f, 942.7f, 274.2f, 274.2f}, Color::White().WithAlpha(0.22f));
    list.Image(kHalo, {762.4f, 703.1f, 274.2f, 274.2f}, Color::White().WithAlpha(0.22f));
    list.Image(kHalo, {762.4f, 463.4f, 274.2f, 274.2f}, Color::White().WithAlpha(0.22f));
    list.Image(kHalo, {762.4f, 223.8f, 274.2f, 274.2f}, Color::White().WithAlpha(0.22f));
    // Opaque, and 7.2 pixels inside the slot on each side, so the pieces hide the middle of the
    // halos drawn before them. Colour goes with the number written later: 0xe4572e is 2, 0xf2a516
    // is 4, 0x3db8a5 is 8 and 0xa23b6a is 16; keep the two groups in step when editing.
    list.FillRect({74.4f, 974.4f, 211.2f, 211.2f}, Color::Hex(0xf2a516).WithAlpha(1.00f), 38.4f);
    list.FillRect({74.4f, 734.4f, 211.2f, 211.2f}, Color::Hex(0x3db8a5).WithAlpha(1.00f), 38.4f);
    list.FillRect({74.4f, 494.4f, 211.2f, 211.2f}, Color::Hex(0xf2a516).WithAlpha(1.00f), 38.4f);
    list.FillRect({74.4f, 254.4f, 211.2f, 211.2f}, Color::Hex(0xe4572e).WithAlpha(1.00f), 38.4f);
    list.FillRect({314.4f, 974.4f, 211.2f, 211.2f}, Color::Hex(0x3db8a5).WithAlpha(1.00f), 38.4f);
    list.FillRect({314.4f, 734.4f, 211.2f, 211.2f}, Color::Hex(0xa23b6a).WithAlpha(1.00f), 38.4f);
    list.FillRect({314.4f, 494.4f, 211.2f, 211.2f}, Color::Hex(0x3db8a5).WithAlpha(1.00f), 38.4f);
    list.FillRect({314.4f, 254.4f, 211.2f, 211.2f}, Color::Hex(0xa23b6a).WithAlpha(1.00f), 38.4f);
    list.FillRect({554.4f, 974.4f, 211.2f, 211.2f}, Color::Hex(0xf2a516).WithAlpha(1.00f), 38.4f);
    list.FillRect({554.4f, 734.4f, 211.2f, 211.2f}, Color::Hex(0x3db8a5).WithAlpha(1.00f), 38.4f);
    list.FillRect({554.4f, 494.4f, 211.2f, 211.2f}, Color::Hex(0xa23b6a).WithAlpha(1.00f), 38.4f);
    list.FillRect({554.4f, 254.4f, 211.2f, 211.2f}, Color::Hex(0xf2a516).WithAlpha(1.00f), 38.4f);
    list.FillRect({794.4f, 974.4f, 211.2f, 211.2f}, Color::Hex(0x3db8a5).WithAlpha(1.00f), 38.4f);
    list.FillRect({794.4f, 734.4f, 211.2f, 211.2f}, Color::Hex(0xf2a516).WithAlpha(1.00f), 38.4f);
    list.FillRect({794.4f, 494.4f, 211.2f, 211.2f}, Color::Hex(0xe4572e).WithAlpha(1.00f), 38.4f);
    list.FillRect({794.4f, 254.4f, 211.2f, 211.2f}, Color::Hex(0x3db8a5).WithAlpha(1.00f), 38.4f);
    // Sixteen texts but just four different strings, at one size and colour. CanvasManyTexts
    // covers the opposite case, where no string repeats.
    list.Text("4", "", 100, Color::Hex(0xffffff), {73.7f, 984.0f, 211.5f, 211.5f}, {}, true);
    list.Text("8", "", 100, Color::Hex(0xffffff), {73.7f, 743.7f, 211.5f, 211.5f}, {}, true);
    list.Text("4", "", 100, Color::Hex(0xffffff), {73.7f, 503.3f, 211.5f, 211.5f}, {}, true);
    list.Text("2", "", 100, Color::Hex(0xffffff), {73.7f, 263.0f, 211.5f, 211.5f}, {}, true);
    list.Text("8", "", 100, Color::Hex(0xffffff), {314.1f, 984.0f, 211.5f, 211.5f}, {}, true);
    list.Text("16", "", 100, Color::Hex(0xffffff), {314.1f, 743.7f, 211.5f, 211.5f}, {}, true);
    list.Text("8", "", 100, Color::Hex(0xffffff), {314.1f, 503.3f, 211.5f, 211.5f}, {}, true);
    list.Text("16", "", 100, Color::Hex(0xffffff), {314.1f, 263.0f, 211.5f, 211.5f}, {}, true);
    list.Text("4", "", 100, Color::Hex(0xffffff), {554.4f, 984.0f, 211.5f, 211.5f}, {}, true);
    list.Text("8", "", 100, Color::Hex(0xffffff), {554.4f, 743.7f, 211.5f, 211.5f}, {}, true);
    list.Text("16", "", 100, Color::Hex(0xffffff), {554.4f, 503.3f, 211.5f, 211.5f}, {}, true);
    list.Text("4", "", 100, Color::Hex(0xffffff), {554.4f, 263.0f, 211.5f, 211.5f}, {}, true);
    list.Text("8", "", 100, Color::Hex(0xffffff), {794.8f, 984.0f, 211.5f, 211.5f}, {}, true);
    list.Text("4", "", 100, Color::Hex(0xffffff), {794.8f, 743.7f, 211.5f, 211.5f}, {}, true);
    list.Text("2", "", 100, Color::Hex(0xffffff), {794.8f, 503.3f, 211.5f, 211.5f}, {}, true);
    list.Text("8", "", 100, Color::Hex(0xffffff), {794.8f, 263.0f, 211.5f, 211.5f}, {}, true);
    list.FillRect({40.0f, 12.0f, 120.0f, 120.0f}, Color::Hex(0xf28f1c).WithAlpha(1.00f), 32.0f);
    list.Text("LEVEL", "", 26, Color::Hex(0xffffff), {40.0f, 22.0f, 120.0f, 34.0f}, {}, true);
    list.Text("10", "", 62, Color::Hex(0xffffff), {40.0f, 46.0f, 120.0f, 76.0f}, {}, true);
    list.FillRect({190.0f, 48.0f, 590.0f, 48.0f}, Color::Hex(0x3a3541).WithAlpha(0.12f), 24.0f);
    // The white bar and the green one share the same box, so the frame pays for both fills
    // although the opaque green lies on top.
    list.FillRect({210.0f, 58.0f, 385.7f, 28.0f}, Color::Hex(0xffffff).WithAlpha(0.90f), 14.0f);
    list.FillRect({210.0f, 58.0f, 385.7f, 28.0f}, Color::Hex(0x3fb766).WithAlpha(1.00f), 14.0f);
    // A round button is a square whose corner radius is half its side, so it takes the
    // rounded-rectangle path and not the circle one.
    list.FillRect({930.0f, 17.0f, 110.0f, 110.0f}, Color::Hex(0xffffff).WithAlpha(1.00f), 55.0f);
    list.Text("↻", "", 70, Color::Hex(0x3a3540), {930.0f, 17.0f, 110.0f, 110.0f}, {}, true);
    list.FillRect({795.0f, 17.0f, 110.0f, 110.0f}, Color::Hex(0xffffff).WithAlpha(1.00f), 55.0f);
    list.Text("⚙", "", 70, Color::Hex(0x3a3540), {795.0f, 17.0f, 110.0f, 110.0f}, {}, true);
    list.Text("SCORE", "", 42, Color::Hex(0x8c8690), {240.0f, 1264.0f, 600.0f, 56.0f}, {}, true);
    list.Text("0", "", 136, Color::Hex(0x2f2b33), {40.0f, 1305.0f, 1000.0f, 150.0f}, {}, true);
    list.Text("BEST", "", 46, Color::Hex(0x8c8690), {126.0f, 1440.0f, 400.0f, 64.0f}, {}, true);
    list.Text("302", "", 46, Color::Hex(0x2f2b33), {554.0f, 1440.0f, 400.0f, 64.0f}, {}, true);
    list.FillRect({75.0f, 1695.0f, 150.0f, 150.0f}, Color::Hex(0xf28f1c).WithAlpha(1.00f), 75.0f);
    list.Text("3", "", 80, Color::Hex(0xffffff), {75.0f, 1695.0f, 150.0f, 150.0f}, {}, true);
    list.Text("MOVES", "", 32, Color::Hex(0x8c8690), {20.0f, 1853.0f, 260.0f, 44.0f}, {}, true);
    list.FillRect({795.0f, 1710.0f, 230.0f, 120.0f}, Color::Hex(0xffffff).WithAlpha(1.00f), 60.0f);
    list.Text("3x3", "", 56, Color::Hex(0x3a3540), {795.0f, 1710.0f, 230.0f, 120.0f}, {}, true);
    list.Text("BOARD", "", 32, Color::Hex(0x8c8690), {780.0f, 1838.0f, 260.0f, 44.0f}, {}, true);
    return list;
}

// The list is built once and drawn again unchanged, so the loop times the drawing and not the
// recording of commands. Setup and the first draw stand before the loop, where the benchmark
// library does not count them.
void CanvasGameFrame(benchmark::State& state) {
    RegisterHalo();
    engine::Picture picture(kWidth, kHeight);
    DrawList frame = GameFrame();
    picture.Draw(frame, kClear);  // warms the text cache and uploads the halo
    for (auto _ : state) {
        picture.Draw(frame, kClear);
        benchmark::DoNotOptimize(picture.Ok());
    }
}
BENCHMARK(CanvasGameFrame)->Unit(benchmark::kMillisecond);

// A frame of many short texts, as a full table draws (the stats panel, a long list): `range(0)`
// numbers of eight digits in rows of eight, each different, drawn at the size the last frame drew
// them. What the canvas pays per text beyond the glyphs' copies grows with the count.
void CanvasManyTexts(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    DrawList frame;
    frame.FillRect({0, 0, float(kWidth), float(kHeight)}, Color::Hex(0xf4efe6), 0);
    for (int i = 0; i < count; ++i) {
        // Eight columns fit the width (the last spans 930 to 1055), and 500 texts take 63 rows,
        // ending at 20 + 62 * 30 + 28 = 1908 of 1920. Beyond 504 texts a further row would cross
        // the bottom edge and cost less than a full one.
        const float x = 20.f + float(i % 8) * 130.f, y = 20.f + float(i / 8) * 30.f;
        // The step of 7919 makes each string different while keeping eight digits: the last of 500
        // is 10000000 + 499 * 7919 = 13951581.
        frame.Text(std::to_string(10000000 + i * 7919), "", 24, Color::Hex(0x2f2b33), {x, y, 125.f, 28.f}, {},
                   false);
    }
    engine::Picture picture(kWidth, kHeight);
    picture.Draw(frame, kClear);  // warms the text cache
    for (auto _ : state) {
        picture.Draw(frame, kClear);
        benchmark::DoNotOptimize(picture.Ok());
    }
}
// Several counts let the cost per text be told from the fixed cost of the background: the time for
// 500 less the time for 200, divided by 300.
BENCHMARK(CanvasManyTexts)->Arg(40)->Arg(200)->Arg(500)->Unit(benchmark::kMicrosecond);

// The same picture by hand. Everything the draw list would make the canvas work out (pixel edges,
// fans, text placement, textures) is worked out once before the loop.
class BareFrame {
public:
    // Turns GameFrame's commands into ready steps, so RegisterHalo must have run before: the image
    // found here is used at once. The renderer is borrowed and has to outlive this object, whose
    // textures belong to it.
    explicit BareFrame(SDL_Renderer* renderer_) : renderer(renderer_), text(renderer_) {
        const engine::ImageData* halo = engine::ImageLibrary::Find(kHalo);
        // RGBA32 names the byte order in memory, red first, on either endianness, which is how
        // RegisterHalo writes its pixels.
        haloTexture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                        halo->width, halo->height);
        SDL_UpdateTexture(haloTexture, nullptr, halo->rgba.data(), halo->width * 4);
        SDL_SetTextureBlendMode(haloTexture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(haloTexture, SDL_ScaleModeLinear);
        // The list can go when the constructor ends, because Prepare copies colours, boxes and
        // vertices into the steps and keeps no pointer into a command.
        const DrawList frame = GameFrame();
        for (const engine::DrawCommand& command : frame.Commands()) Prepare(command);
    }
    // Frees the halo alone; the text textures were handed out by the text cache and are not this
    // class's to destroy.
    ~BareFrame() { SDL_DestroyTexture(haloTexture); }

    void Draw() {
        // No clear: the background covers the screen.
        for (const Step& step : steps) {
            if (!step.rects.empty()) {
                // Opaque fills overwrite without reading what is below, which is cheaper than
                // blending. Mode and colour are renderer state left over from the step before, so
                // both are set for each step with rectangles.
                SDL_SetRenderDrawBlendMode(renderer,
                                           step.color.a < 255 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
                SDL_SetRenderDrawColor(renderer, step.color.r, step.color.g, step.color.b, step.color.a);
                SDL_RenderFillRects(renderer, step.rects.data(), static_cast<int>(step.rects.size()));
            }
            // With no index array the vertices are taken three by three. Their colour is in the
            // vertices, but with no texture the blend mode is the renderer's, set just above by
            // the same step's rectangles, so corners blend like the body.
            if (!step.fans.empty())
                SDL_RenderGeometry(renderer, nullptr, step.fans.data(), static_cast<int>(step.fans.size()),
                                   nullptr, 0);
            if (step.texture) {
                // Set at each copy because steps share textures: sixteen use the halo. No colour
                // modulation is needed, as the halos are tinted white and the texts' textures are
                // made in their own colour.
                SDL_SetTextureAlphaMod(step.texture, step.color.a);
                SDL_RenderCopyF(renderer, step.texture, nullptr, &step.box);
            }
        }
        // SDL may queue render calls; the flush makes their work land in the surface, and in the
        // measured time, before the iteration ends.
        SDL_RenderFlush(renderer);
    }

private:
    // One draw command resolved to what SDL takes directly. A shape fills rects, fans or both, an
    // image or a text sets texture and box; Draw passes over the empty parts.
    struct Step {
        SDL_Color color{};
        std::vector<SDL_Rect> rects;
        std::vector<SDL_Vertex> fans;  // triangles, three vertices each
        SDL_Texture* texture = nullptr;
        SDL_FRect box{};
    };

    static SDL_Color ToSdl(Color c) {
        // Clamping comes first so that a value above 1 gives 255 instead of wrapping in eight
        // bits. Rounds to nearest: the panel's 0.12 becomes 30.6, then 31.
        auto channel = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
        return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
    }

    // Appends one triangle per segment, from the centre to two points on the rim. Angles are in
    // degrees and, with y downwards, run clockwise on screen: 0 is right, 90 down, 180 left, 270
    // up. The step's colour must be set before the call, since it is copied into the vertices.
    void Fan(Step& step, float cx, float cy, float radius, float from, float to, int segments) {
        for (int i = 0; i < segments; ++i) {
            float a0 = (from + (to - from) * i / segments) * 3.14159265f / 180;
            // The same formula as a0 with i + 1, so a triangle ends exactly where the next begins
            // and no gap opens between them.
            float a1 = (from + (to - from) * (i + 1) / segments) * 3.14159265f / 180;
            step.fans.push_back({{cx, cy}, step.color, {0, 0}});
            step.fans.push_back(
                {{cx + radius * std::cos(a0), cy + radius * std::sin(a0)}, step.color, {0, 0}});
            step.fans.push_back(
                {{cx + radius * std::cos(a1), cy + radius * std::sin(a1)}, step.color, {0, 0}});
        }
    }

    void Prepare(const engine::DrawCommand& command) {
        Step step;
        if (auto* rect = std::get_if<engine::FillRectCommand>(&command)) {
            step.color = ToSdl(rect->color);
            // Edges are rounded, not the width, so shapes that share an edge still meet. A slot
            // from 67.2 to 67.2 + 225.6 = 292.8 becomes 67 to 293, 226 pixels wide.
            int l = static_cast<int>(std::lround(rect->rect.x)),
                t = static_cast<int>(std::lround(rect->rect.y));
            int r = static_cast<int>(std::lround(rect->rect.x + rect->rect.width));
            int b = static_cast<int>(std::lround(rect->rect.y + rect->rect.height));
            int radius = static_cast<int>(std::lround(rect->cornerRadius));
            if (radius <= 0) {
                // Cuts the huge background down to the target, here 0, 0, 1080, 1920. The rounded
                // shapes of GameFrame lie wholly on screen and go unclipped.
                l = std::max(l, 0), t = std::max(t, 0), r = std::min(r, kWidth), b = std::min(b, kHeight);
                step.rects.push_back({l, t, r - l, b - t});
            } else {
                // Three bars that do not overlap, as translucent pixels painted twice would come
                // out stronger. The first slot (67, 967 to 293, 1193, radius 38) gives a middle of
                // 226 x 150 and two bars of 150 x 38. For a round button (side 110, radius 55) the
                // bars have no area and the fans make the whole disc.
                step.rects.push_back({l, t + radius, r - l, b - t - 2 * radius});
                step.rects.push_back({l + radius, t, r - l - 2 * radius, radius});
                step.rects.push_back({l + radius, b - radius, r - l - 2 * radius, radius});
                // Larger corners get more segments, within 6 to 16: radius 14 gives 3.5, raised to
                // 6; 38 gives 9; 75 gives 18.75, lowered to 16.
                int segments = static_cast<int>(std::clamp(radius / 4.f, 6.f, 16.f));
                float fr = static_cast<float>(radius);
                Fan(step, l + fr, t + fr, fr, 180, 270, segments);
                Fan(step, r - fr, t + fr, fr, 270, 360, segments);
                Fan(step, r - fr, b - fr, fr, 0, 90, segments);
                Fan(step, l + fr, b - fr, fr, 90, 180, segments);
            }
        } else if (auto* circle = std::get_if<engine::FillCircleCommand>(&command)) {
            step.color = ToSdl(circle->color);
            // About one segment for six pixels of rim, within 12 to 96; a radius of 55 gives 57.
            int segments = static_cast<int>(std::clamp(2 * 3.14159f * circle->radius / 6, 12.f, 96.f));
            Fan(step, circle->center.x, circle->center.y, circle->radius, 0, 360, segments);
        } else if (auto* image = std::get_if<engine::ImageCommand>(&command)) {
            step.color = ToSdl(image->tint);
            // The command's image name is not looked up: the halo is the one image GameFrame
            // draws. Another image there would need its own texture here.
            step.texture = haloTexture;
            step.box = {image->rect.x, image->rect.y, image->rect.width, image->rect.height};
        } else if (auto* label = std::get_if<engine::TextCommand>(&command)) {
            step.color = ToSdl(label->color);
            // Packed as 0xRRGGBB without alpha, which Draw applies through the texture's alpha
            // modulation.
            std::uint32_t rgb =
                (std::uint32_t{step.color.r} << 16) | (std::uint32_t{step.color.g} << 8) | step.color.b;
            engine::SdlTextCache::LineTexture line =
                text.Line("", label->pixelSize, label->bold, label->text, rgb);
            step.texture = line.texture;
            step.box = {std::round(label->rect.x + (label->rect.width - line.width) / 2),
                        std::round(label->rect.y + (label->rect.height - line.height) / 2),
                        static_cast<float>(line.width), static_cast<float>(line.height)};
        }
        steps.push_back(std::move(step));
    }

    SDL_Renderer* renderer;
    // Has to live as long as the steps, which hold bare pointers to the textures it returned.
    engine::SdlTextCache text;
    SDL_Texture* haloTexture = nullptr;
    std::vector<Step> steps;
};

void BareSdlGameFrame(benchmark::State& state) {
    RegisterHalo();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    {
        // The inner scope destroys the frame, and with it its textures, before the renderer they
        // belong to is destroyed below.
        BareFrame frame(renderer);
        // One untimed draw first, as CanvasGameFrame does, so both loops start from a warmed
        // state.
        frame.Draw();
        for (auto _ : state) {
            frame.Draw();
            benchmark::DoNotOptimize(surface->pixels);
        }
    }
    // The renderer draws into the surface without owning it, so it goes first and the surface is
    // freed after it.
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}
BENCHMARK(BareSdlGameFrame)->Unit(benchmark::kMillisecond);

}  // namespace

#endif
