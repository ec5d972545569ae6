/*
 * Builds filled shapes as triangles and draws them with one SDL geometry call per batch. The Add
 * methods append to the same vertex and index arrays, offsetting their indices by the vertices
 * already there, so several shapes can be gathered before Submit draws and empties them. A shape
 * given about a local origin is turned by Place, which must come before Submit. PaintUpright fills
 * the straight parts as plain rectangles and uses the mesh for the corners alone, so the mesh must
 * be empty when it starts, or the leftovers would be drawn in its colour.
 */
#include "engine/hosts/sdl/canvas_geometry.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace engine::canvas {
namespace {

// Corners come in the order top-left, top-right, bottom-right, bottom-left. Split along the 1-3
// diagonal, the software renderer recognises an upright quad and fills it as a rectangle (half the
// cost of the board's tiles). For textured quads that same shortcut is five times slower than its
// triangle path, so they are split along the 0-2 diagonal, which it does not recognise.
constexpr int kFilledQuadIndices[] = {0, 1, 3, 1, 2, 3};
constexpr int kTexturedQuadIndices[] = {0, 1, 2, 0, 2, 3};

// Unit vector at an angle (clockwise on screen). Quarter turns come out exact: the software
// rasteriser drops a pixel row when an edge meant to lie on y = 34 arrives as 33.999996.
Vec2 Direction(float degrees) {
    float turns = degrees / 90.f;
    if (turns == std::floor(turns)) {
        // The mask wraps whole turns and negative angles: 450 degrees is 5 quarter turns, 5 & 3 =
        // 1, straight down; -90 gives -1 & 3 = 3, straight up.
        switch (static_cast<int>(turns) & 3) {
            case 0:
                return {1, 0};
            case 1:
                return {0, 1};
            case 2:
                return {-1, 0};
            default:
                return {0, -1};
        }
    }
    float radians = degrees * kPi / 180.f;
    return {std::cos(radians), std::sin(radians)};
}

// A float holds every whole number up to 2^24 = 16777216 exactly.
constexpr float kFarPixel = 1 << 24;

}  // namespace

bool Finite(float v) {
    return std::isfinite(v);
}
bool Finite(Vec2 v) {
    return Finite(v.x) && Finite(v.y);
}
// Zero and negative sizes pass, so callers still have to test for emptiness themselves.
bool Finite(Rect r) {
    return Finite(r.x) && Finite(r.y) && Finite(r.width) && Finite(r.height);
}
bool Finite(const FillRectCommand& c) {
    return Finite(c.rect) && Finite(c.cornerRadius) && Finite(c.rotation);
}
bool Finite(const FillCircleCommand& c) {
    return Finite(c.center) && Finite(c.radius);
}
bool Finite(const LineCommand& c) {
    return Finite(c.a) && Finite(c.b) && Finite(c.thickness);
}
// A polyline without points passes here; AddStrip is what turns it away.
bool Finite(const PolylineCommand& c) {
    return Finite(c.thickness) &&
           std::all_of(c.points.begin(), c.points.end(), [](Vec2 p) { return Finite(p); });
}
bool Finite(const ImageCommand& c) {
    return Finite(c.rect) && Finite(c.rotation);
}
bool Finite(const TextCommand& c) {
    return Finite(c.rect) && Finite(c.rotation);
}

// Rectangles that are apart or merely touch give a zero width or height, never a negative one, so
// callers can test for <= 0.
Rect Intersect(Rect a, Rect b) {
    float left = std::max(a.x, b.x), top = std::max(a.y, b.y);
    float right = std::min(a.x + a.width, b.x + b.width), bottom = std::min(a.y + a.height, b.y + b.height);
    return {left, top, std::max(0.f, right - left), std::max(0.f, bottom - top)};
}

// The comparisons are strict: rectangles sharing just an edge do not overlap.
bool Overlap(Rect a, Rect b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Drops the fraction towards zero. The clamp lets a NaN through, so the value must have passed
// Finite first.
int ToPixel(float v) {
    return static_cast<int>(std::clamp(v, -kFarPixel, kFarPixel));
}

// One segment per 4 pixels of radius: 24 or less gives 6, 40 gives 10, 64 or more gives 16.
// Occlusion works out from the same count how far the flat segments reach, so corners must be
// drawn with it.
int CornerSegments(float radius) {
    return static_cast<int>(std::clamp(radius / 4.f, 6.f, 16.f));
}
// About one segment per 6 pixels of circumference: radius 30 gives 188.5 / 6, so 31.
int CircleSegments(float radius) {
    return static_cast<int>(std::clamp(2.f * kPi * radius / 6.f, 12.f, 96.f));
}

Placement::Placement(Vec2 center_, float degrees) : center(center_) {
    if (degrees != 0) {
        float radians = degrees * kPi / 180.f;
        cosine = std::cos(radians);
        sine = std::sin(radians);
    }
}

void Mesh::AddQuad(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3) {
    int base = static_cast<int>(vertices.size());
    for (Vec2 p : {p0, p1, p2, p3}) vertices.push_back({p.x, p.y, 0, 0});
    for (int i : kFilledQuadIndices) indices.push_back(base + i);
}

void Mesh::AddTexturedQuad(Rect rect, Vec2 pivot, float rotation) {
    Placement place(pivot, rotation);
    // Corners are taken relative to the pivot, because Placement turns about the origin and then
    // adds the pivot back.
    float left = rect.x - pivot.x, top = rect.y - pivot.y;
    float right = left + rect.width, bottom = top + rect.height;
    int base = static_cast<int>(vertices.size());
    for (Vertex k : {Vertex{left, top, 0, 0}, Vertex{right, top, 1, 0}, Vertex{right, bottom, 1, 1},
                     Vertex{left, bottom, 0, 1}}) {
        Vec2 p = place({k.x, k.y});
        vertices.push_back({p.x, p.y, k.u, k.v});
    }
    for (int i : kTexturedQuadIndices) indices.push_back(base + i);
}

// Adds the centre, then segments + 1 rim points: 6 segments make 8 vertices and 18 indices. The
// count must be above zero, as the angle step divides by it.
void Mesh::AddFan(Vec2 center, float radius, float fromDegrees, float toDegrees, int segments) {
    int base = static_cast<int>(vertices.size());
    vertices.push_back({center.x, center.y, 0, 0});
    for (int i = 0; i <= segments; ++i) {
        // Multiplying before dividing lets the last point of a quarter land on the exact quarter
        // turn, which Direction then returns without rounding.
        Vec2 d = Direction(fromDegrees + (toDegrees - fromDegrees) * i / segments);
        vertices.push_back({center.x + radius * d.x, center.y + radius * d.y, 0, 0});
    }
    for (int i = 0; i < segments; ++i) {
        indices.push_back(base);
        indices.push_back(base + 1 + i);
        indices.push_back(base + 2 + i);
    }
}

bool Mesh::AddStrip(const std::vector<Vec2>& given, float thickness) {
    thread_local std::vector<Vec2> points;
    points.clear();
    // Each point is measured against the last one kept, so no two neighbours coincide and the
    // normals below never divide by zero.
    for (Vec2 p : given)
        if (points.empty() || Vec2::Distance(points.back(), p) > 1e-3f) points.push_back(p);
    if (points.size() < 2) return false;
    const float half = thickness / 2;
    auto normal = [](Vec2 from, Vec2 to) {
        Vec2 d = to - from;
        float l = d.Length();
        return Vec2{-d.y / l, d.x / l};
    };
    const int first = static_cast<int>(vertices.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        Vec2 offset;
        if (i == 0) {
            offset = normal(points[0], points[1]) * half;
        } else if (i + 1 == points.size()) {
            offset = normal(points[i - 1], points[i]) * half;
        } else {
            Vec2 n0 = normal(points[i - 1], points[i]), n1 = normal(points[i], points[i + 1]);
            Vec2 sum = n0 + n1;
            float l = sum.Length();
            // The miter halves the angle between the two normals. When the line doubles back they
            // cancel out, and the outgoing normal stands in for a sum with no direction.
            Vec2 miter = l > 1e-4f ? sum / l : n1;
            // Sharp turns would throw the miter far out; cap it at twice the half width.
            float cosHalfAngle = std::max(miter.x * n1.x + miter.y * n1.y, 0.5f);
            // Dividing by the cosine keeps both edges at the full half width. With half = 2, going
            // right then down at (10, 0) gives the offset (-2, 2), so the strip's corners are (8,
            // 2) and (12, -2).
            offset = miter * (half / cosHalfAngle);
        }
        Vec2 left = points[i] + offset, right = points[i] - offset;
        vertices.push_back({left.x, left.y, 0, 0});
        vertices.push_back({right.x, right.y, 0, 0});
        if (i > 0) {
            // Point i owns vertices 2i and 2i + 1 of the strip, so a segment starts at the pair of
            // the point before and shares it with the previous segment.
            int base = first + static_cast<int>(2 * (i - 1));
            for (int k : {0, 2, 1, 1, 2, 3}) indices.push_back(base + k);
        }
    }
    return true;
}

// The caller notes VertexCount before adding a shape and passes it as the start, so shapes
// gathered earlier stay where they are.
void Mesh::Place(std::size_t first, const Placement& place) {
    for (std::size_t i = first; i < vertices.size(); ++i) {
        Vec2 p = place({vertices[i].x, vertices[i].y});
        vertices[i].x = p.x;
        vertices[i].y = p.y;
    }
}

void Mesh::Submit(SDL_Renderer* renderer, ColorBytes color, SDL_Texture* texture, bool overwrite) {
    // A fully transparent colour draws nothing, yet the mesh is still emptied below for the next
    // shape.
    if (color.a > 0 && !indices.empty()) {
        const SDL_Color sdlColor{color.r, color.g, color.b, color.a};
        sdlVertices.clear();
        for (const Vertex& v : vertices) sdlVertices.push_back({{v.x, v.y}, sdlColor, {v.u, v.v}});
        // Blending costs a lot on the software renderer, so opaque shapes overwrite instead.
        if (!texture)
            SDL_SetRenderDrawBlendMode(
                renderer, color.a < 255 && !overwrite ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        // With a texture, SDL takes the blend mode from the texture and multiplies its pixels by
        // the vertex colour.
        SDL_RenderGeometry(renderer, texture, sdlVertices.data(), static_cast<int>(sdlVertices.size()),
                           indices.data(), static_cast<int>(indices.size()));
    }
    vertices.clear();
    indices.clear();
}

void PaintUpright(SDL_Renderer* renderer, Mesh& mesh, std::vector<SDL_Rect>& rects, Rect r, float radius,
                  ColorBytes color, Rect view, bool overwrite, bool fans) {
    const float left = r.x, top = r.y, right = r.x + r.width, bottom = r.y + r.height;
    SDL_SetRenderDrawBlendMode(renderer,
                               color.a < 255 && !overwrite ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
    rects.clear();
    auto add = [&](float l, float t, float rr, float b) {
        Rect piece = Intersect({l, t, rr - l, b - t}, view);
        if (piece.width <= 0 || piece.height <= 0) return;
        // The casts cut off fractions, so edges must already be whole pixels: 10.9 would land on
        // 10.
        rects.push_back({static_cast<int>(piece.x), static_cast<int>(piece.y), static_cast<int>(piece.width),
                         static_cast<int>(piece.height)});
    };
    if (radius <= 0) {
        add(left, top, right, bottom);
    } else {
        // A cross of three rectangles (the middle band whole, the top and bottom bands between the
        // corners) and a quarter fan in each corner.
        add(left, top + radius, right, bottom - radius);
        // The bands meet without overlapping, so a translucent colour blends once per pixel. For
        // 100 x 40 at the origin with radius 10, this one spans x 10 to 90, y 0 to 10, and the
        // middle one y 10 to 30.
        add(left + radius, top, right - radius, top + radius);
        add(left + radius, bottom - radius, right - radius, bottom);
    }
    if (!rects.empty()) SDL_RenderFillRects(renderer, rects.data(), static_cast<int>(rects.size()));
    if (radius <= 0 || !fans) return;
    int segments = CornerSegments(radius);
    struct Corner {
        float x, y, from;
    };
    for (Corner corner :
         {Corner{left + radius, top + radius, 180}, Corner{right - radius, top + radius, 270},
          Corner{right - radius, bottom - radius, 0}, Corner{left + radius, bottom - radius, 90}}) {
        // The test uses the corner's full circle, so it may keep a quarter that lies outside the
        // view. Unlike the rectangles, fans are not cut to the view here.
        Rect square{corner.x - radius, corner.y - radius, 2 * radius, 2 * radius};
        if (Intersect(square, view).width <= 0 || Intersect(square, view).height <= 0) continue;
        mesh.AddFan({corner.x, corner.y}, radius, corner.from, corner.from + 90, segments);
    }
    mesh.Submit(renderer, color, nullptr, overwrite);
}

}  // namespace engine::canvas
