#include "engine/hosts/sdl/sdl_canvas.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/core/log.h"

namespace engine {
namespace {

// NaN (which Clamp01 lets through) comes out as 0.
Uint8 Channel(float v) {
    return v > 0 ? static_cast<Uint8>(std::min(v, 1.f) * 255.f + 0.5f) : 0;
}

SDL_Color ToSdl(Color c) {
    return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)};
}

std::uint32_t Rgb(Color c) {
    return (std::uint32_t{Channel(c.r)} << 16) | (std::uint32_t{Channel(c.g)} << 8) | Channel(c.b);
}

// Places points given relative to a centre: turns them by the rotation (clockwise on screen) and
// moves them to the centre.
struct Placement {
    Vec2 center;
    float cosine = 1, sine = 0;

    Placement(Vec2 center_, float degrees) : center(center_) {
        if (degrees != 0) {
            float radians = degrees * kPi / 180.f;
            cosine = std::cos(radians);
            sine = std::sin(radians);
        }
    }
    Vec2 operator()(Vec2 local) const {
        return {center.x + local.x * cosine - local.y * sine, center.y + local.x * sine + local.y * cosine};
    }
};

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

// Enough corner segments that a big radius still looks round, few enough to stay cheap.
int CornerSegments(float radius) {
    return static_cast<int>(std::clamp(radius / 4.f, 6.f, 16.f));
}
int CircleSegments(float radius) {
    return static_cast<int>(std::clamp(2.f * kPi * radius / 6.f, 12.f, 96.f));
}

// Far beyond any screen, and still exact in a float and safe in an int.
constexpr float kFarPixel = 1 << 24;
int ToPixel(float v) {
    return static_cast<int>(std::clamp(v, -kFarPixel, kFarPixel));
}

// A NaN or infinity (a division by zero upstream, say) would reach the rasteriser as garbage; such a
// command is dropped instead.
bool Finite(float v) {
    return std::isfinite(v);
}
bool Finite(Vec2 v) {
    return Finite(v.x) && Finite(v.y);
}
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
// A broken clip is kept, as an empty one, so the pops after it still pair up.
bool Finite(const PushClipCommand&) {
    return true;
}
bool Finite(const PopClipCommand&) {
    return true;
}

// Into a buffer the caller keeps, so drawing a text allocates nothing once the buffer has grown.
void SplitLines(std::string_view text, std::vector<std::string_view>& lines) {
    lines.clear();
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            return;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

Rect Intersect(Rect a, Rect b) {
    float left = std::max(a.x, b.x), top = std::max(a.y, b.y);
    float right = std::min(a.x + a.width, b.x + b.width), bottom = std::min(a.y + a.height, b.y + b.height);
    return {left, top, std::max(0.f, right - left), std::max(0.f, bottom - top)};
}

}  // namespace

SdlCanvas::SdlCanvas(SDL_Renderer* renderer_) : renderer(renderer_), textCache(renderer_) {}

SdlCanvas::~SdlCanvas() {
    ClearCaches();
}

void SdlCanvas::ClearCaches() {
    for (auto& [name, image] : images) SDL_DestroyTexture(image.texture);
    images.clear();
    for (SizedImage& image : sized) SDL_DestroyTexture(image.texture);
    sized.clear();
    for (ShapeImage& shape : shapes) SDL_DestroyTexture(shape.texture);
    shapes.clear();
    for (ShapeImage& corner : corners) SDL_DestroyTexture(corner.texture);
    corners.clear();
    textCache.Clear();
}

void SdlCanvas::ReportOnce(const std::string& message) {
    if (reported.insert(message).second) Log::Warning(message);
}

void SdlCanvas::Clear(Color color) {
    SDL_Color c = ToSdl(color);
    cleared = c.a == 255;
    clearColor = c;
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer);
}

void SdlCanvas::FillViewport(Color color) {
    SDL_Color c = ToSdl(color);
    cleared = c.a == 255;
    clearColor = c;
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
    SDL_RenderFillRect(renderer, nullptr);  // no rectangle: the whole viewport
}

bool SdlCanvas::FirstCommandCovers(const DrawList& list) const {
    if (list.Empty()) return false;
    const auto* first = std::get_if<FillRectCommand>(&list.Commands().front());
    if (!first || !Finite(*first) || first->rotation != 0 || first->cornerRadius > 0 ||
        ToSdl(first->color).a < 255)
        return false;
    SDL_Rect viewport{};
    SDL_RenderGetViewport(renderer, &viewport);
    // On the whole pixels an upright rectangle is drawn on.
    return std::round(first->rect.x) <= 0 && std::round(first->rect.y) <= 0 &&
           std::round(first->rect.x + first->rect.width) >= viewport.w &&
           std::round(first->rect.y + first->rect.height) >= viewport.h;
}

void SdlCanvas::Draw(const DrawList& list) {
    clips.clear();
    SDL_RenderSetClipRect(renderer, nullptr);
    painted.clear();
    if (cleared) {
        const Rect view = ViewBounds();
        painted.push_back({view, true, view, 0, clearColor});
    }
    cleared = false;
    upcoming = list.Commands();
    for (std::size_t i = 0; i < upcoming.size(); ++i) {
        const DrawCommand& command = upcoming[i];
        next = i + 1;
        bool isClip = std::holds_alternative<PushClipCommand>(command) ||
                      std::holds_alternative<PopClipCommand>(command);
        // Inside an empty clip nothing shows; skipping saves the work and SDL's handling of empty rects.
        if (!isClip && !clips.empty() && (clips.back().width <= 0 || clips.back().height <= 0)) continue;
        std::visit(
            [this](const auto& c) {
                if (Finite(c)) Draw(c);
            },
            command);
    }
    clips.clear();
    SDL_RenderSetClipRect(renderer, nullptr);
    upcoming = DrawCommands(nullptr, 0);
    next = 0;
}

Rect SdlCanvas::CoveredSoon(Rect box) const {
    Rect best{};
    const std::size_t end = std::min(upcoming.size(), next + kCoverLookahead);
    for (std::size_t i = next; i < end; ++i) {
        const DrawCommand& command = upcoming[i];
        // Under another clip the later shape may be cut where this one is not.
        if (std::holds_alternative<PushClipCommand>(command) ||
            std::holds_alternative<PopClipCommand>(command))
            break;
        const auto* c = std::get_if<FillRectCommand>(&command);
        if (!c || !Finite(*c) || c->rotation != 0 || ToSdl(c->color).a < 255) continue;
        // On the pixels Draw(FillRectCommand) puts it, inset so the corners' fans cover all of it.
        const float left = std::round(c->rect.x), top = std::round(c->rect.y);
        const float right = std::round(c->rect.x + c->rect.width),
                    bottom = std::round(c->rect.y + c->rect.height);
        if (right <= left || bottom <= top) continue;
        const float radius = std::min(
            {std::round(std::max(std::min({c->cornerRadius, c->rect.width / 2, c->rect.height / 2}), 0.f)),
             std::floor((right - left) / 2), std::floor((bottom - top) / 2)});
        float inset = 0;
        if (radius > 0) {
            const float reach = radius * std::cos(kPi / 4 / CornerSegments(radius)) - 1.5f;
            inset = std::ceil(radius - reach / std::sqrt(2.f));
        }
        const Rect covered =
            Intersect({left + inset, top + inset, right - left - 2 * inset, bottom - top - 2 * inset}, box);
        if (covered.width * covered.height > best.width * best.height) best = covered;
    }
    return best;
}

void SdlCanvas::Submit(Color color, SDL_Texture* texture, bool overwrite) {
    thread_local std::vector<SDL_Vertex> sdlVertices;
    SDL_Color sdlColor = ToSdl(color);
    if (sdlColor.a > 0 && !indices.empty()) {
        sdlVertices.clear();
        for (const Vertex& v : vertices) sdlVertices.push_back({{v.x, v.y}, sdlColor, {v.u, v.v}});
        // Blending costs a lot on the software renderer, so opaque shapes overwrite instead.
        if (!texture)
            SDL_SetRenderDrawBlendMode(
                renderer, sdlColor.a < 255 && !overwrite ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        SDL_RenderGeometry(renderer, texture, sdlVertices.data(), static_cast<int>(sdlVertices.size()),
                           indices.data(), static_cast<int>(indices.size()));
    }
    vertices.clear();
    indices.clear();
}

void SdlCanvas::AddQuad(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3) {
    int base = static_cast<int>(vertices.size());
    for (Vec2 p : {p0, p1, p2, p3}) vertices.push_back({p.x, p.y, 0, 0});
    for (int i : kFilledQuadIndices) indices.push_back(base + i);
}

void SdlCanvas::AddFan(Vec2 center, float radius, float fromDegrees, float toDegrees, int segments) {
    int base = static_cast<int>(vertices.size());
    vertices.push_back({center.x, center.y, 0, 0});
    for (int i = 0; i <= segments; ++i) {
        Vec2 d = Direction(fromDegrees + (toDegrees - fromDegrees) * i / segments);
        vertices.push_back({center.x + radius * d.x, center.y + radius * d.y, 0, 0});
    }
    for (int i = 0; i < segments; ++i) {
        indices.push_back(base);
        indices.push_back(base + 1 + i);
        indices.push_back(base + 2 + i);
    }
}

void SdlCanvas::Draw(const FillRectCommand& c) {
    if (c.rect.width <= 0 || c.rect.height <= 0) return;
    Rect r = c.rect;
    float radius = std::min({std::max(c.cornerRadius, 0.f), r.width / 2, r.height / 2});
    if (c.rotation == 0) {
        // Upright shapes sit on whole pixels: crisp edges, and the pieces below meet without seams.
        float right = std::round(r.x + r.width), bottom = std::round(r.y + r.height);
        r.x = std::round(r.x);
        r.y = std::round(r.y);
        r.width = right - r.x;
        r.height = bottom - r.y;
        radius = std::min({std::round(radius), std::floor(r.width / 2), std::floor(r.height / 2)});
        if (r.width <= 0 || r.height <= 0) return;
        FillUpright(r, radius, c.color);
        return;
    }
    Placement place(r.Center(), c.rotation);
    float hw = r.width / 2, hh = r.height / 2;
    TouchedAround(r.Center(), std::hypot(hw, hh));
    auto quad = [&](float left, float top, float right, float bottom) {
        AddQuad(place({left, top}), place({right, top}), place({right, bottom}), place({left, bottom}));
    };
    if (radius <= 0) {
        quad(-hw, -hh, hw, hh);
        Submit(c.color);
        return;
    }
    // Nine pieces: five rectangles in a cross and a fan in each corner. The software renderer fills
    // the rectangles as plain rectangles and each fan only scans its own corner square. Neighbours
    // share whole edges (no vertex in the middle of another piece's edge), which keeps the rasteriser
    // from leaving hairline gaps between them.
    float innerLeft = -hw + radius, innerRight = hw - radius, innerTop = -hh + radius,
          innerBottom = hh - radius;
    if (innerRight > innerLeft) {
        quad(innerLeft, -hh, innerRight, innerTop);
        quad(innerLeft, innerBottom, innerRight, hh);
    }
    if (innerBottom > innerTop) {
        quad(-hw, innerTop, innerLeft, innerBottom);
        quad(innerRight, innerTop, hw, innerBottom);
    }
    if (innerRight > innerLeft && innerBottom > innerTop) quad(innerLeft, innerTop, innerRight, innerBottom);
    int segments = CornerSegments(radius);
    struct Corner {
        float x, y, from;
    };
    for (Corner corner : {Corner{innerLeft, innerTop, 180}, Corner{innerRight, innerTop, 270},
                          Corner{innerRight, innerBottom, 0}, Corner{innerLeft, innerBottom, 90}}) {
        std::size_t first = vertices.size();
        AddFan({corner.x, corner.y}, radius, corner.from, corner.from + 90, segments);
        for (std::size_t i = first; i < vertices.size(); ++i) {
            Vec2 p = place({vertices[i].x, vertices[i].y});
            vertices[i].x = p.x;
            vertices[i].y = p.y;
        }
    }
    Submit(c.color);
}

// An upright shape on whole pixels: its rectangles go through the renderer's rectangle fill (the
// software renderer's triangle path costs ten times as much for the same pixels), its corners through
// one geometry call, and whatever lies outside the viewport is cut off first.
void SdlCanvas::FillUpright(Rect r, float radius, Color color) {
    SDL_Color sdl = ToSdl(color);
    if (sdl.a == 0) return;
    const Rect view = ViewBounds();
    const float left = r.x, top = r.y, right = r.x + r.width, bottom = r.y + r.height;
    if (right <= view.x || bottom <= view.y || left >= view.x + view.width || top >= view.y + view.height)
        return;
    const Rect box = Intersect(r, view);
    if (sdl.a < 255) {
        SDL_Color under{};
        if (SolidUnder(box, under)) {
            // Over one known colour, blending gives one colour too: paint that, opaque.
            auto mix = [a = sdl.a](Uint8 over, Uint8 below) {
                return static_cast<Uint8>((over * a + below * (255 - a) + 127) / 255);
            };
            sdl = {mix(sdl.r, under.r), mix(sdl.g, under.g), mix(sdl.b, under.b), 255};
            color = {sdl.r / 255.f, sdl.g / 255.f, sdl.b / 255.f, 1};
        }
    }
    painted.push_back({box, sdl.a == 255, r, radius, sdl});
    // A translucent shape of some size is blended from a texture of itself: the software renderer
    // blends a texture without modulation several times faster than it blends a filled rectangle.
    if (sdl.a < 255 && r.width * r.height >= kShapeMinArea) {
        int width = static_cast<int>(r.width), height = static_cast<int>(r.height);
        if (SDL_Texture* shape = ShapeTexture(width, height, static_cast<int>(radius), sdl)) {
            SDL_Rect dest{static_cast<int>(r.x), static_cast<int>(r.y), width, height};
            SDL_RenderCopy(renderer, shape, nullptr, &dest);
            return;
        }
    }
    // The software renderer scans a fan's triangles slowly; an opaque shape's corners are copied from
    // a disc painted once with the same fans, which it blits at the speed of a fill.
    if (sdl.a == 255 && radius > 0) {
        if (SDL_Texture* disc = CornerTexture(static_cast<int>(radius), sdl)) {
            PaintUpright(r, radius, color, view, true, false);
            const int R = static_cast<int>(radius);
            const int x0 = static_cast<int>(left), y0 = static_cast<int>(top);
            const int x1 = static_cast<int>(right) - R, y1 = static_cast<int>(bottom) - R;
            const SDL_Rect quarters[4][2] = {{{0, 0, R, R}, {x0, y0, R, R}},
                                             {{R, 0, R, R}, {x1, y0, R, R}},
                                             {{R, R, R, R}, {x1, y1, R, R}},
                                             {{0, R, R, R}, {x0, y1, R, R}}};
            for (const auto& [source, target] : quarters) {
                if (target.x + R <= view.x || target.y + R <= view.y || target.x >= view.x + view.width ||
                    target.y >= view.y + view.height)
                    continue;
                SDL_RenderCopy(renderer, disc, &source, &target);
            }
            return;
        }
    }
    PaintUpright(r, radius, color, view, false);
}

SDL_Texture* SdlCanvas::CornerTexture(int radius, SDL_Color color) {
    const int side = 2 * radius;
    if (radius <= 0 || side > kMaxSizedSide || !SDL_RenderTargetSupported(renderer)) return nullptr;
    for (auto it = corners.begin(); it != corners.end(); ++it) {
        if (it->radius != radius || it->color.r != color.r || it->color.g != color.g ||
            it->color.b != color.b || it->color.a != color.a)
            continue;
        std::rotate(corners.begin(), it, it + 1);  // most recently used first
        return corners.front().texture;
    }
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, side, side);
    if (!texture) return nullptr;
    SDL_Rect viewport{}, clip{};
    SDL_RenderGetViewport(renderer, &viewport);
    const bool clipped = SDL_RenderIsClipEnabled(renderer);
    if (clipped) SDL_RenderGetClipRect(renderer, &clip);
    SDL_Texture* previous = SDL_GetRenderTarget(renderer);
    bool made = SDL_SetRenderTarget(renderer, texture) == 0;
    if (made) {
        SDL_RenderSetClipRect(renderer, nullptr);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, 0);
        SDL_RenderClear(renderer);
        // The four quarter fans of PaintUpright, about one centre.
        const float r = static_cast<float>(radius);
        const int segments = CornerSegments(r);
        for (float from : {180.f, 270.f, 0.f, 90.f}) AddFan({r, r}, r, from, from + 90, segments);
        Submit({color.r / 255.f, color.g / 255.f, color.b / 255.f, 1}, nullptr, true);
        SDL_SetRenderTarget(renderer, previous);
    }
    SDL_RenderSetViewport(renderer, &viewport);
    SDL_RenderSetClipRect(renderer, clipped ? &clip : nullptr);
    if (!made) {
        SDL_DestroyTexture(texture);
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    if (corners.size() >= 2 * kSizedCapacity) {
        SDL_DestroyTexture(corners.back().texture);
        corners.pop_back();
    }
    corners.insert(corners.begin(), ShapeImage{side, side, radius, color, texture});
    return texture;
}

void SdlCanvas::PaintUpright(Rect r, float radius, Color color, Rect view, bool overwrite, bool fans) {
    SDL_Color sdl = ToSdl(color);
    const float left = r.x, top = r.y, right = r.x + r.width, bottom = r.y + r.height;
    SDL_SetRenderDrawBlendMode(renderer,
                               sdl.a < 255 && !overwrite ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, sdl.r, sdl.g, sdl.b, sdl.a);
    rects.clear();
    auto add = [&](float l, float t, float rr, float b) {
        Rect piece = Intersect({l, t, rr - l, b - t}, view);
        if (piece.width <= 0 || piece.height <= 0) return;
        rects.push_back({static_cast<int>(piece.x), static_cast<int>(piece.y), static_cast<int>(piece.width),
                         static_cast<int>(piece.height)});
    };
    if (radius <= 0) {
        add(left, top, right, bottom);
    } else {
        // A cross of three rectangles (the middle band whole, the top and bottom bands between the
        // corners) and a quarter fan in each corner.
        add(left, top + radius, right, bottom - radius);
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
        Rect square{corner.x - radius, corner.y - radius, 2 * radius, 2 * radius};
        if (Intersect(square, view).width <= 0 || Intersect(square, view).height <= 0) continue;
        AddFan({corner.x, corner.y}, radius, corner.from, corner.from + 90, segments);
    }
    Submit(color, nullptr, overwrite);
}

SDL_Texture* SdlCanvas::ShapeTexture(int width, int height, int radius, SDL_Color color) {
    if (width > kMaxSizedSide || height > kMaxSizedSide || !SDL_RenderTargetSupported(renderer))
        return nullptr;
    for (auto it = shapes.begin(); it != shapes.end(); ++it) {
        if (it->width != width || it->height != height || it->radius != radius || it->color.r != color.r ||
            it->color.g != color.g || it->color.b != color.b || it->color.a != color.a)
            continue;
        std::rotate(shapes.begin(), it, it + 1);  // most recently used first
        return shapes.front().texture;
    }
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!texture) return nullptr;
    // Painted with the same pieces as a shape drawn directly, overwriting a transparent texture, so
    // blending it later gives what blending the pieces would have.
    SDL_Rect viewport{}, clip{};
    SDL_RenderGetViewport(renderer, &viewport);
    const bool clipped = SDL_RenderIsClipEnabled(renderer);
    if (clipped) SDL_RenderGetClipRect(renderer, &clip);
    SDL_Texture* previous = SDL_GetRenderTarget(renderer);
    bool painted = SDL_SetRenderTarget(renderer, texture) == 0;
    if (painted) {
        SDL_RenderSetClipRect(renderer, nullptr);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, 0);
        SDL_RenderClear(renderer);
        Color c{color.r / 255.f, color.g / 255.f, color.b / 255.f, color.a / 255.f};
        PaintUpright({0, 0, static_cast<float>(width), static_cast<float>(height)},
                     static_cast<float>(radius), c,
                     {0, 0, static_cast<float>(width), static_cast<float>(height)}, true);
        SDL_SetRenderTarget(renderer, previous);
    }
    SDL_RenderSetViewport(renderer, &viewport);
    SDL_RenderSetClipRect(renderer, clipped ? &clip : nullptr);
    if (!painted) {
        SDL_DestroyTexture(texture);
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    if (shapes.size() >= kSizedCapacity) {
        SDL_DestroyTexture(shapes.back().texture);
        shapes.pop_back();
    }
    shapes.insert(shapes.begin(), ShapeImage{width, height, radius, color, texture});
    return texture;
}

Rect SdlCanvas::ViewBounds() const {
    SDL_Rect viewport{};
    SDL_RenderGetViewport(renderer, &viewport);
    Rect view{0, 0, static_cast<float>(viewport.w), static_cast<float>(viewport.h)};
    if (clips.empty()) return view;
    // On the pixels ApplyClip gives the renderer.
    const Rect& clip = clips.back();
    float left = std::floor(clip.x), top = std::floor(clip.y);
    return Intersect(
        view, {left, top, std::ceil(clip.x + clip.width) - left, std::ceil(clip.y + clip.height) - top});
}

void SdlCanvas::Touched(Rect box) {
    box = Intersect(box, ViewBounds());
    if (box.width > 0 && box.height > 0) painted.push_back({box, false, {}, 0, {}});
}

void SdlCanvas::TouchedAround(Vec2 center, float radius) {
    Touched({center.x - radius - 1, center.y - radius - 1, 2 * radius + 2, 2 * radius + 2});
}

bool SdlCanvas::SolidUnder(Rect box, SDL_Color& color) const {
    if (box.width <= 0 || box.height <= 0) return false;
    auto overlaps = [](Rect a, Rect b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    };
    // The last command that touched any of the box decides: all of the box must lie in its colour.
    for (auto it = painted.rbegin(); it != painted.rend(); ++it) {
        if (!overlaps(it->box, box)) continue;
        if (!it->solid) return false;
        const Rect& held = it->box;
        if (box.x < held.x || box.y < held.y || box.x + box.width > held.x + held.width ||
            box.y + box.height > held.y + held.height)
            return false;
        if (it->radius > 0) {
            // Every corner of the box inside the rounded shape (it is convex), with room for the
            // flat segments the corners are drawn with and for a pixel of rasterising.
            const Rect& s = it->shape;
            const float r = it->radius;
            const float reach = r * std::cos(kPi / 4 / CornerSegments(r)) - 1.5f;
            for (float x : {box.x, box.x + box.width})
                for (float y : {box.y, box.y + box.height}) {
                    float cx = std::clamp(x, s.x + r, s.x + s.width - r);
                    float cy = std::clamp(y, s.y + r, s.y + s.height - r);
                    if ((x != cx || y != cy) && std::hypot(x - cx, y - cy) > reach) return false;
                }
        }
        color = it->color;
        return true;
    }
    return false;
}

void SdlCanvas::Draw(const FillCircleCommand& c) {
    if (c.radius <= 0) return;
    TouchedAround(c.center, c.radius);
    AddFan(c.center, c.radius, 0, 360, CircleSegments(c.radius));
    Submit(c.color);
}

void SdlCanvas::Draw(const LineCommand& c) {
    Vec2 along = c.b - c.a;
    float length = along.Length();
    if (length <= 0 || c.thickness <= 0) return;
    Vec2 side = Vec2{-along.y, along.x} * (c.thickness / 2 / length);
    Touched({std::min(c.a.x, c.b.x) - c.thickness, std::min(c.a.y, c.b.y) - c.thickness,
             std::fabs(along.x) + 2 * c.thickness, std::fabs(along.y) + 2 * c.thickness});
    AddQuad(c.a + side, c.b + side, c.b - side, c.a - side);
    Submit(c.color);
}

void SdlCanvas::Draw(const PolylineCommand& c) {
    if (c.thickness <= 0) return;
    std::vector<Vec2> points;
    points.reserve(c.points.size());
    for (Vec2 p : c.points)
        if (points.empty() || Vec2::Distance(points.back(), p) > 1e-3f) points.push_back(p);
    if (points.size() < 2) return;
    float half = c.thickness / 2;
    {
        // Mitres reach out to twice the half width.
        float left = points[0].x, top = points[0].y, right = left, bottom = top;
        for (Vec2 p : points) {
            left = std::min(left, p.x);
            top = std::min(top, p.y);
            right = std::max(right, p.x);
            bottom = std::max(bottom, p.y);
        }
        Touched({left - c.thickness, top - c.thickness, right - left + 2 * c.thickness,
                 bottom - top + 2 * c.thickness});
    }
    auto normal = [](Vec2 from, Vec2 to) {
        Vec2 d = to - from;
        float l = d.Length();
        return Vec2{-d.y / l, d.x / l};
    };
    // One strip with mitred joints, so a translucent trail has no darker overlaps at its joints.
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
            Vec2 miter = l > 1e-4f ? sum / l : n1;
            // Sharp turns would throw the miter far out; cap it at twice the half width.
            float cosHalfAngle = std::max(miter.x * n1.x + miter.y * n1.y, 0.5f);
            offset = miter * (half / cosHalfAngle);
        }
        Vec2 left = points[i] + offset, right = points[i] - offset;
        vertices.push_back({left.x, left.y, 0, 0});
        vertices.push_back({right.x, right.y, 0, 0});
        if (i > 0) {
            int base = static_cast<int>(2 * (i - 1));
            for (int k : {0, 2, 1, 1, 2, 3}) indices.push_back(base + k);
        }
    }
    Submit(c.color);
}

void SdlCanvas::AddTexturedQuad(Rect rect, Vec2 pivot, float rotation) {
    Placement place(pivot, rotation);
    float left = rect.x - pivot.x, top = rect.y - pivot.y;
    float right = left + rect.width, bottom = top + rect.height;
    int base = static_cast<int>(vertices.size());
    struct Corner {
        float x, y, u, v;
    };
    for (Corner k : {Corner{left, top, 0, 0}, Corner{right, top, 1, 0}, Corner{right, bottom, 1, 1},
                     Corner{left, bottom, 0, 1}}) {
        Vec2 p = place({k.x, k.y});
        vertices.push_back({p.x, p.y, k.u, k.v});
    }
    for (int i : kTexturedQuadIndices) indices.push_back(base + i);
}

SDL_Texture* SdlCanvas::ImageTextureFor(const std::string& name) {
    const ImageData* data = ImageLibrary::Find(name);
    auto it = images.find(name);
    if (!data) {
        if (it != images.end()) {
            SDL_DestroyTexture(it->second.texture);
            images.erase(it);
        }
        ReportOnce("image '" + name + "' is not registered; not drawn");
        return nullptr;
    }
    if (it != images.end() && it->second.generation == data->generation) return it->second.texture;
    if (it != images.end()) SDL_DestroyTexture(it->second.texture);
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                             data->width, data->height);
    if (!texture || SDL_UpdateTexture(texture, nullptr, data->rgba.data(), data->width * 4) != 0) {
        ReportOnce("image '" + name + "' could not be made into a texture: " + SDL_GetError());
        if (texture) SDL_DestroyTexture(texture);
        images.erase(name);
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    images[name] = {texture, data->generation};
    return texture;
}

SDL_Texture* SdlCanvas::SizedImageTexture(const std::string& name, int width, int height, SDL_Color tint) {
    const ImageData* data = ImageLibrary::Find(name);
    if (!data || width <= 0 || height <= 0 || width > kMaxSizedSide || height > kMaxSizedSide) return nullptr;
    const std::uint32_t tintKey =
        (std::uint32_t{tint.r} << 24) | (std::uint32_t{tint.g} << 16) | (std::uint32_t{tint.b} << 8) | tint.a;
    // The original at its own size and untinted is copied as it is.
    if (width == data->width && height == data->height && tintKey == 0xffffffffu) return nullptr;
    for (auto it = sized.begin(); it != sized.end(); ++it) {
        if (it->name != name || it->width != width || it->height != height || it->tint != tintKey) continue;
        if (it->generation != data->generation) {
            SDL_DestroyTexture(it->texture);
            sized.erase(it);
            break;
        }
        std::rotate(sized.begin(), it, it + 1);  // most recently used first
        return sized.front().texture;
    }
    SDL_Surface* source =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(data->rgba.data()), data->width,
                                           data->height, 32, data->width * 4, SDL_PIXELFORMAT_RGBA32);
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Texture* texture = nullptr;
    if (source && target && SDL_SoftStretchLinear(source, nullptr, target, nullptr) == 0) {
        // The tint goes into the pixels, so that drawing blends without modulating: the software
        // renderer has a fast blit for that and only a slow one with a colour or alpha modulation.
        if (tintKey != 0xffffffffu) {
            auto* pixels = static_cast<std::uint8_t*>(target->pixels);
            const int factors[4] = {tint.r, tint.g, tint.b, tint.a};
            for (int y = 0; y < height; ++y) {
                std::uint8_t* row = pixels + static_cast<std::size_t>(y) * target->pitch;
                for (int i = 0; i < width * 4; ++i)
                    row[i] = static_cast<std::uint8_t>((row[i] * factors[i & 3] + 127) / 255);
            }
        }
        // In the target's own pixel format: the software renderer blends that with its fast blit,
        // and any other order of the channels through a generic one several times slower.
        if (SDL_Surface* native = SDL_ConvertSurfaceFormat(target, SDL_PIXELFORMAT_ARGB8888, 0)) {
            texture = SDL_CreateTextureFromSurface(renderer, native);
            SDL_FreeSurface(native);
        }
    }
    if (source) SDL_FreeSurface(source);
    if (target) SDL_FreeSurface(target);
    if (!texture) return nullptr;  // the original, stretched while drawing, will do
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    if (sized.size() >= kSizedCapacity) {
        SDL_DestroyTexture(sized.back().texture);
        sized.pop_back();
    }
    sized.insert(sized.begin(), SizedImage{name, width, height, tintKey, data->generation, texture});
    return texture;
}

void SdlCanvas::Draw(const ImageCommand& c) {
    if (c.rect.width <= 0 || c.rect.height <= 0 || c.tint.a <= 0) return;
    SDL_Texture* texture = ImageTextureFor(c.imageName);
    if (!texture) return;
    if (c.rotation == 0) {
        // Stretching with filtering and modulating by the tint on every frame costs the software
        // renderer more than the rest of the frame together; a copy made once at the size on screen,
        // the tint in its pixels, is only blended.
        Rect box = c.rect;
        int width = static_cast<int>(std::lround(box.width));
        int height = static_cast<int>(std::lround(box.height));
        Color tint = c.tint;
        if (SDL_Texture* ready = SizedImageTexture(c.imageName, width, height, ToSdl(tint))) {
            box = {std::round(box.x), std::round(box.y), static_cast<float>(width),
                   static_cast<float>(height)};
            texture = ready;
            tint = Color::White();
            // An opaque shape drawn a little later hides the middle (a slot's halo behind its
            // piece): only the frame around it is blended.
            const Rect hole = ViewBounds().width > 0 ? CoveredSoon(box) : Rect{};
            if (hole.width >= 16 && hole.height >= 16) {
                Touched({box.x, box.y, box.width, box.height});
                const int x0 = static_cast<int>(box.x), y0 = static_cast<int>(box.y);
                const int hx = static_cast<int>(hole.x), hy = static_cast<int>(hole.y);
                const int hw = static_cast<int>(hole.width), hh = static_cast<int>(hole.height);
                const SDL_Rect parts[4] = {{x0, y0, width, hy - y0},
                                           {x0, hy + hh, width, y0 + height - hy - hh},
                                           {x0, hy, hx - x0, hh},
                                           {hx + hw, hy, x0 + width - hx - hw, hh}};
                for (const SDL_Rect& part : parts) {
                    if (part.w <= 0 || part.h <= 0) continue;
                    const SDL_Rect source{part.x - x0, part.y - y0, part.w, part.h};
                    SDL_RenderCopy(renderer, texture, &source, &part);
                }
                return;
            }
        }
        Copy(texture, box, tint);
        return;
    }
    TouchedAround(c.rect.Center(), std::hypot(c.rect.width, c.rect.height) / 2);
    AddTexturedQuad(c.rect, c.rect.Center(), c.rotation);
    Submit(c.tint, texture);
}

// An upright texture goes through the renderer's copy, its tint as the texture's colour and alpha
// modulation (the software renderer blits it instead of scanning two textured triangles).
void SdlCanvas::Copy(SDL_Texture* texture, Rect box, Color tint) {
    SDL_Color sdl = ToSdl(tint);
    if (sdl.a == 0) return;
    const Rect view = ViewBounds();
    if (box.x + box.width <= view.x || box.y + box.height <= view.y || box.x >= view.x + view.width ||
        box.y >= view.y + view.height)
        return;
    // A fractional edge reaches into the next pixel.
    Touched({std::floor(box.x), std::floor(box.y), std::ceil(box.width) + 1, std::ceil(box.height) + 1});
    SDL_SetTextureColorMod(texture, sdl.r, sdl.g, sdl.b);
    SDL_SetTextureAlphaMod(texture, sdl.a);
    SDL_FRect dest{box.x, box.y, box.width, box.height};
    SDL_RenderCopyF(renderer, texture, nullptr, &dest);
    // The geometry path takes its tint from the vertices: leave the texture unmodulated for it.
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
}

void SdlCanvas::Draw(const TextCommand& c) {
    if (c.text.empty() || c.pixelSize <= 0 || c.color.a <= 0) return;
    TTF_Font* font = textCache.Font(c.fontFile, c.pixelSize, c.bold);
    if (!font) return;
    SdlTextCache::FontMetrics metrics = textCache.Metrics(font);
    thread_local std::vector<std::string_view> lines;
    SplitLines(c.text, lines);
    float blockHeight = static_cast<float>((lines.size() - 1) * metrics.lineSkip + metrics.height);
    float top = c.rect.y;
    if (c.alignment.vertical == VerticalAlign::Middle) top += (c.rect.height - blockHeight) / 2;
    if (c.alignment.vertical == VerticalAlign::Bottom) top += c.rect.height - blockHeight;
    std::uint32_t rgb = Rgb(c.color);
    Color alphaOnly = Color::White().WithAlpha(c.color.a);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SdlTextCache::LineTexture line = textCache.Line(c.fontFile, c.pixelSize, c.bold, lines[i], rgb);
        if (!line.texture) continue;
        float left = c.rect.x;
        if (c.alignment.horizontal == HorizontalAlign::Center) left += (c.rect.width - line.width) / 2;
        if (c.alignment.horizontal == HorizontalAlign::Right) left += c.rect.width - line.width;
        Rect box{left, top + i * metrics.lineSkip, static_cast<float>(line.width),
                 static_cast<float>(line.height)};
        // Upright glyphs on whole pixels stay sharp; a fractional offset would resample them.
        if (c.rotation == 0) {
            box.x = std::round(box.x);
            box.y = std::round(box.y);
            Copy(line.texture, box, alphaOnly);
            continue;
        }
        // Turned about the rect's centre, the line stays within its farthest corner's reach.
        const Vec2 pivot = c.rect.Center();
        float reach = 0;
        for (float x : {box.x, box.x + box.width})
            for (float y : {box.y, box.y + box.height})
                reach = std::max(reach, std::hypot(x - pivot.x, y - pivot.y));
        TouchedAround(pivot, reach);
        AddTexturedQuad(box, pivot, c.rotation);
        Submit(alphaOnly, line.texture);
    }
}

void SdlCanvas::Draw(const PushClipCommand& c) {
    Rect clip = Finite(c.rect) ? c.rect : Rect{};
    clip.width = std::max(clip.width, 0.f);
    clip.height = std::max(clip.height, 0.f);
    if (!clips.empty()) clip = Intersect(clips.back(), clip);
    clips.push_back(clip);
    ApplyClip();
}

void SdlCanvas::Draw(const PopClipCommand&) {
    if (clips.empty()) return;
    clips.pop_back();
    ApplyClip();
}

void SdlCanvas::ApplyClip() {
    if (clips.empty()) {
        SDL_RenderSetClipRect(renderer, nullptr);
        return;
    }
    const Rect& clip = clips.back();
    if (clip.width <= 0 || clip.height <= 0) return;  // drawing is skipped instead
    int left = ToPixel(std::floor(clip.x)), top = ToPixel(std::floor(clip.y));
    int right = ToPixel(std::ceil(clip.x + clip.width)), bottom = ToPixel(std::ceil(clip.y + clip.height));
    SDL_Rect rect{left, top, right - left, bottom - top};
    SDL_RenderSetClipRect(renderer, &rect);
}

Vec2 SdlCanvas::MeasureText(std::string_view text, std::string_view fontFile, int pixelSize, bool bold) {
    if (text.empty() || pixelSize <= 0) return {};
    TTF_Font* font = textCache.Font(fontFile, pixelSize, bold);
    if (!font) return estimate.MeasureText(text, fontFile, pixelSize, bold);
    SdlTextCache::FontMetrics metrics = textCache.Metrics(font);
    thread_local std::vector<std::string_view> lines;
    SplitLines(text, lines);
    int widest = 0;
    for (std::string_view line : lines) widest = std::max(widest, textCache.LineWidth(font, line));
    return {static_cast<float>(widest),
            static_cast<float>((lines.size() - 1) * metrics.lineSkip + metrics.height)};
}

}  // namespace engine
