// The canvas's shapes as triangles: quads, fans, strips with mitred joints and textured quads
// gathered into one mesh and sent to the renderer in one geometry call, and upright shapes painted
// as the software renderer paints fastest (rectangle fills, fans only in the corners). Also the small
// rules the canvas's files share: which numbers are drawable, how rectangles meet, how many segments
// a corner or a circle gets.
#pragma once

#include <SDL_rect.h>
#include <SDL_render.h>

#include <vector>

#include "engine/drawing/color_bytes.h"
#include "engine/drawing/draw_list.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine::canvas {

// A NaN or infinity (a division by zero upstream, say) would reach the rasteriser as garbage; such a
// command is dropped instead.
bool Finite(float v);
bool Finite(Vec2 v);
bool Finite(Rect r);
bool Finite(const FillRectCommand& c);
bool Finite(const FillCircleCommand& c);
bool Finite(const LineCommand& c);
bool Finite(const PolylineCommand& c);
bool Finite(const ImageCommand& c);
bool Finite(const TextCommand& c);
// A broken clip is kept, as an empty one, so the pops after it still pair up.
inline bool Finite(const PushClipCommand&) {
    return true;
}
inline bool Finite(const PopClipCommand&) {
    return true;
}

Rect Intersect(Rect a, Rect b);
bool Overlap(Rect a, Rect b);
// Far beyond any screen, and still exact in a float and safe in an int.
int ToPixel(float v);

// Enough corner segments that a big radius still looks round, few enough to stay cheap.
int CornerSegments(float radius);
int CircleSegments(float radius);

// Places points given relative to a centre: turns them by the rotation (clockwise on screen) and
// moves them to the centre.
struct Placement {
    Vec2 center;
    float cosine = 1, sine = 0;

    Placement(Vec2 center_, float degrees);
    Vec2 operator()(Vec2 local) const {
        return {center.x + local.x * cosine - local.y * sine, center.y + local.x * sine + local.y * cosine};
    }
};

class Mesh {
public:
    void AddQuad(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3);
    // The whole texture on the rectangle, turned about the pivot.
    void AddTexturedQuad(Rect rect, Vec2 pivot, float rotation);
    void AddFan(Vec2 center, float radius, float fromDegrees, float toDegrees, int segments);
    // A line through the points, `thickness` wide, in one strip with mitred joints (so a translucent
    // trail has no darker overlaps at its joints). Points closer than a thousandth of a pixel to the
    // one before are skipped; false (nothing added) when fewer than two remain.
    bool AddStrip(const std::vector<Vec2>& points, float thickness);
    // Turns the vertices from `first` on by the placement (they were given about its centre).
    void Place(std::size_t first, const Placement& place);
    std::size_t VertexCount() const { return vertices.size(); }

    // Sends what was gathered as one geometry call in the colour (blended where translucent, unless
    // `overwrite`), then empties the mesh.
    void Submit(SDL_Renderer* renderer, ColorBytes color, SDL_Texture* texture = nullptr,
                bool overwrite = false);

private:
    struct Vertex {
        float x, y, u, v;
    };
    std::vector<Vertex> vertices;
    std::vector<int> indices;
    std::vector<SDL_Vertex> sdlVertices;
};

// An upright shape on whole pixels within `view`: a cross of rectangles through the renderer's
// rectangle fill and a quarter fan in each corner (with fans false only the rectangles: the corners
// are left to the caller); blended, or written over what is there.
void PaintUpright(SDL_Renderer* renderer, Mesh& mesh, std::vector<SDL_Rect>& rects, Rect rect, float radius,
                  ColorBytes color, Rect view, bool overwrite, bool fans = true);

}  // namespace engine::canvas
