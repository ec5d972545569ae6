// Replays a DrawList on an SDL renderer: shapes as triangle geometry (canvas_geometry.h), images and
// text as textured quads. The window and the PNG pictures both draw through this one class, so a
// picture shows exactly what the window shows. It also measures text with the fonts it draws with.
//
// What it makes to draw faster it keeps within budgets, evicted by use: the images' textures, the
// stretched images, shapes and corner discs (canvas_textures.h), the text lines and the fonts
// (sdl_text_cache.h). A text whose size changes from frame to frame (a piece popping in, a title
// growing) is drawn from a font already open at a nearby size, its lines scaled to the size asked
// for: a few fonts and textures for the whole change instead of one of each for every pixel size it
// passes through. A text drawn at the same size as in the list before, or new in this list, is drawn
// at its exact size, and a list that drew a stand-in says so (DrewStandIns): the window draws once
// more when nothing changes after it, so a change that has ended shows exactly.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/drawing/color_bytes.h"
#include "engine/drawing/draw_list.h"
#include "engine/drawing/image_copies.h"
#include "engine/hosts/sdl/canvas_geometry.h"
#include "engine/hosts/sdl/canvas_occlusion.h"
#include "engine/hosts/sdl/canvas_textures.h"
#include "engine/hosts/sdl/sdl_text_cache.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class SdlCanvas : public TextMeasurer {
public:
    // The renderer must outlive the canvas (it holds textures made by it).
    explicit SdlCanvas(SDL_Renderer* renderer);
    ~SdlCanvas() override;
    SdlCanvas(const SdlCanvas&) = delete;
    SdlCanvas& operator=(const SdlCanvas&) = delete;

    // Fills the whole target with the colour, alpha included (no blending), whatever the viewport.
    void Clear(Color color);
    // Fills only the renderer's current viewport, the same way.
    void FillViewport(Color color);
    // Whether the list's first command paints the whole viewport opaque (an upright, square-cornered,
    // opaque rectangle over it): a clear under it would be painted over at once.
    bool FirstCommandCovers(const DrawList& list) const;
    // Draws every command in order onto the renderer's current target; leaves no clip behind.
    void Draw(const DrawList& list);
    // Whether the last Draw drew a text from another size than the one asked for.
    bool DrewStandIns() const { return standIns; }

    Vec2 MeasureText(std::string_view text, std::string_view fontFile, int pixelSize,
                     bool bold = false) override;

    SdlTextCache& TextCache() { return textCache; }
    // What the caches hold now.
    struct CacheFigures {
        std::size_t textures = 0;
        std::size_t textureBytes = 0;  // their pixels, four bytes each
        std::size_t fonts = 0;
        std::size_t textLines = 0;
    };
    CacheFigures Figures() const;
    // Drops every texture and font (they are made again on demand).
    void ClearCaches();
    // Drops the textures the last list did not use and closes the fonts: a window at rest keeps what
    // redrawing its picture takes and no more.
    void DropUnused();

private:
    static void DestroyTexture(SDL_Texture*& texture);
    static constexpr float kShapeMinArea = 64 * 64;
    // A text changing size is drawn from an open font at most this many times larger, else from the
    // nearest step above of a ladder of sizes (each a fifth larger than the one below).
    static constexpr float kStandInReach = 1.5f;

    void Draw(const FillRectCommand& c);
    void Draw(const FillCircleCommand& c);
    void Draw(const LineCommand& c);
    void Draw(const PolylineCommand& c);
    void Draw(const ImageCommand& c);
    void Draw(const TextCommand& c);
    void Draw(const PushClipCommand& c);
    void Draw(const PopClipCommand& c);

    void Submit(Color color, SDL_Texture* texture = nullptr);
    void ApplyClip();
    void FillUpright(Rect rect, float radius, Color color);
    void Copy(SDL_Texture* texture, Rect box, Color tint);
    // The part of the target that drawing can reach: the viewport, within the clip in force.
    Rect ViewBounds() const;
    // Notes pixels a command may have touched, cut to the view.
    void Touched(Rect box);
    void TouchedAround(Vec2 center, float radius);
    SDL_Texture* ImageTexture(const std::string& name, const ImageData*& data);
    // The size to draw the text from (its own, unless it is changing size: see above).
    int SourceSize(const TextCommand& c);

    SDL_Renderer* renderer;
    SdlTextCache textCache;
    EstimatingTextMeasurer estimate;
    ImageCopies<SDL_Texture*, DestroyTexture> images;
    canvas::Mesh mesh;
    std::vector<SDL_Rect> rects;
    canvas::CanvasTextures textures{renderer, mesh, rects};
    canvas::Occlusion occlusion;
    std::vector<Rect> clips;  // each already intersected with the one below
    bool cleared = false;     // Clear or FillViewport painted the view opaque in `clearColor`
    ColorBytes clearColor{};
    // The texts of this list and of the list before, each as a hash of what it shows and its size.
    std::vector<std::pair<std::uint64_t, int>> textsNow, textsBefore;
    bool standIns = false;
};

}  // namespace engine
