// Replays a DrawList on an SDL renderer: shapes as triangle geometry, images and text as textured
// quads. The window and the PNG pictures both draw through this one class, so a picture shows
// exactly what the window shows. It also measures text with the fonts it draws with.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include <SDL_pixels.h>

#include "engine/drawing/draw_list.h"
#include "engine/hosts/sdl/sdl_text_cache.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;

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

    Vec2 MeasureText(std::string_view text, std::string_view fontFile, int pixelSize,
                     bool bold = false) override;

    SdlTextCache& TextCache() { return textCache; }
    // Drops every texture and font (they are made again on demand).
    void ClearCaches();

private:
    struct ImageTexture {
        SDL_Texture* texture = nullptr;
        std::uint64_t generation = 0;
    };
    // An image stretched once to the size it is drawn at, its tint multiplied in.
    struct SizedImage {
        std::string name;
        int width = 0, height = 0;
        std::uint32_t tint = 0;  // 0xRRGGBBAA
        std::uint64_t generation = 0;
        SDL_Texture* texture = nullptr;
    };
    static constexpr std::size_t kSizedCapacity = 24;
    // A translucent upright shape, painted once into a texture of its own.
    struct ShapeImage {
        int width = 0, height = 0, radius = 0;
        SDL_Color color;
        SDL_Texture* texture = nullptr;
    };
    static constexpr float kShapeMinArea = 64 * 64;
    static constexpr int kMaxSizedSide = 2048;
    struct Vertex {
        float x, y, u, v;
    };
    // What one command of the list being drawn left on the target: the pixels it may have touched,
    // and whether they hold one known opaque colour (an opaque upright shape: its rectangle, corner
    // radius and colour). A translucent shape wholly over such a one is painted opaque in the colour
    // blending would give, and the software renderer fills many times faster than it blends.
    struct Painted {
        Rect box;  // within the view
        bool solid = false;
        Rect shape;
        float radius = 0;
        SDL_Color color{};
    };

    void Draw(const FillRectCommand& c);
    void Draw(const FillCircleCommand& c);
    void Draw(const LineCommand& c);
    void Draw(const PolylineCommand& c);
    void Draw(const ImageCommand& c);
    void Draw(const TextCommand& c);
    void Draw(const PushClipCommand& c);
    void Draw(const PopClipCommand& c);

    // Sends the vertices and indices gathered so far as one geometry call, then empties them.
    void Submit(Color color, SDL_Texture* texture = nullptr, bool overwrite = false);
    void AddQuad(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3);
    void AddTexturedQuad(Rect rect, Vec2 pivot, float rotation);
    void AddFan(Vec2 center, float radius, float fromDegrees, float toDegrees, int segments);
    void ApplyClip();
    void FillUpright(Rect rect, float radius, Color color);
    // The pieces of an upright shape within `view`, blended, or written over what is there; with
    // fans false only its rectangles (the corners are left to the caller).
    void PaintUpright(Rect rect, float radius, Color color, Rect view, bool overwrite, bool fans = true);
    // A disc of the radius painted with the corners' own fans, opaque in the colour and clear around
    // them (made on first use, kept for the most recent radii and colours).
    SDL_Texture* CornerTexture(int radius, SDL_Color color);
    SDL_Texture* ShapeTexture(int width, int height, int radius, SDL_Color color);
    void Copy(SDL_Texture* texture, Rect box, Color tint);
    // The part of the target that drawing can reach: the viewport, within the clip in force.
    Rect ViewBounds() const;
    // Notes pixels a command may have touched (cut to the view), of no colour known.
    void Touched(Rect box);
    void TouchedAround(Vec2 center, float radius);
    // The opaque colour wholly under `box` (within the view), if the list's earlier commands say so.
    bool SolidUnder(Rect box, SDL_Color& color) const;
    // The largest part of `box` an opaque upright shape among the next few commands paints over
    // whatever is there (empty if none does, or a clip changes first).
    Rect CoveredSoon(Rect box) const;
    static constexpr std::size_t kCoverLookahead = 48;
    SDL_Texture* ImageTextureFor(const std::string& name);
    // The image stretched to width x height and tinted (made on first use, kept for the most recent
    // sizes and tints); nullptr when the original is that already or no copy can be made.
    SDL_Texture* SizedImageTexture(const std::string& name, int width, int height, SDL_Color tint);
    void ReportOnce(const std::string& message);

    SDL_Renderer* renderer;
    SdlTextCache textCache;
    EstimatingTextMeasurer estimate;
    std::unordered_map<std::string, ImageTexture> images;
    std::vector<Vertex> vertices;
    std::vector<int> indices;
    std::vector<SDL_Rect> rects;
    std::vector<SizedImage> sized;      // most recently used first
    std::vector<ShapeImage> shapes;     // most recently used first
    std::vector<ShapeImage> corners;    // most recently used first; width = height = 2 radius
    std::vector<Rect> clips;            // each already intersected with the one below
    std::vector<Painted> painted;       // the list's commands so far, in order
    DrawCommands upcoming{nullptr, 0};  // the list being drawn, and the index of its next command
    std::size_t next = 0;
    bool cleared = false;  // Clear or FillViewport painted the view opaque in `clearColor`
    SDL_Color clearColor{};
    std::set<std::string> reported;
};

}  // namespace engine
