#include "engine/hosts/sdl/sdl_canvas.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "engine/core/log.h"

namespace engine {

using canvas::Finite;
using canvas::Intersect;

namespace {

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

// What a text shows (font, cut, colour and characters), as one number (FNV-1a).
std::uint64_t TextIdentity(const TextCommand& c, std::uint32_t rgb) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    auto add = [&hash](std::string_view bytes) {
        for (unsigned char b : bytes) hash = (hash ^ b) * 0x100000001b3ull;
        hash = (hash ^ 0xff) * 0x100000001b3ull;  // ends the field
    };
    add(c.fontFile);
    add(c.text);
    const char tail[5] = {static_cast<char>(c.bold), static_cast<char>(rgb >> 16),
                          static_cast<char>(rgb >> 8), static_cast<char>(rgb), 0};
    add(std::string_view(tail, 4));
    return hash;
}

// The sizes a text changing size is drawn from when no open font is near: from 8 pixels up, each
// a fifth larger than the one below (rounded up).
constexpr auto kLadder = [] {
    std::array<int, 32> steps{};
    int size = 8;
    for (int& step : steps) {
        step = size;
        size = std::min(SdlTextCache::kMaxPixelSize, (size * 6 + 4) / 5);
    }
    return steps;
}();

int LadderStep(int pixelSize) {
    for (int step : kLadder)
        if (step >= pixelSize) return step;
    return kLadder.back();
}

}  // namespace

SdlCanvas::SdlCanvas(SDL_Renderer* renderer_) : renderer(renderer_), textCache(renderer_) {}

SdlCanvas::~SdlCanvas() {
    ClearCaches();
}

void SdlCanvas::DestroyTexture(SDL_Texture*& texture) {
    if (texture) SDL_DestroyTexture(texture);
    texture = nullptr;
}

void SdlCanvas::ClearCaches() {
    images.Clear();
    textures.Clear();
    textCache.Clear();
}

void SdlCanvas::DropUnused() {
    textures.DropUnused();
    textCache.DropUnused();
}

SdlCanvas::CacheFigures SdlCanvas::Figures() const {
    CacheFigures figures;
    images.ForEach([&](SDL_Texture* texture) {
        int width = 0, height = 0;
        if (SDL_QueryTexture(texture, nullptr, nullptr, &width, &height) == 0)
            figures.textureBytes += static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    });
    figures.textures = images.Count() + textures.Count() + textCache.CachedTextCount();
    figures.textureBytes += textures.Bytes() + textCache.CachedTextBytes();
    figures.fonts = textCache.CachedFontCount();
    figures.textLines = textCache.CachedTextCount();
    return figures;
}

void SdlCanvas::Clear(Color color) {
    const ColorBytes c = ToBytes(color);
    cleared = c.Opaque();
    clearColor = c;
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer);
}

void SdlCanvas::FillViewport(Color color) {
    const ColorBytes c = ToBytes(color);
    cleared = c.Opaque();
    clearColor = c;
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
    SDL_RenderFillRect(renderer, nullptr);  // no rectangle: the whole viewport
}

bool SdlCanvas::FirstCommandCovers(const DrawList& list) const {
    if (list.Empty()) return false;
    const auto* first = std::get_if<FillRectCommand>(&list.Commands().front());
    if (!first || !Finite(*first) || first->rotation != 0 || first->cornerRadius > 0 ||
        !ToBytes(first->color).Opaque())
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
    occlusion.Begin(list.Commands(), ViewBounds(), cleared, clearColor);
    cleared = false;
    textsBefore.swap(textsNow);
    textsNow.clear();
    standIns = false;
    textures.NewList();
    textCache.NewList();
    const DrawCommands commands = list.Commands();
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const DrawCommand& command = commands[i];
        occlusion.At(i);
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
    occlusion.End();
    textures.EndOfList();
}

void SdlCanvas::Submit(Color color, SDL_Texture* texture) {
    mesh.Submit(renderer, ToBytes(color), texture);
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
    canvas::Placement place(r.Center(), c.rotation);
    float hw = r.width / 2, hh = r.height / 2;
    TouchedAround(r.Center(), std::hypot(hw, hh));
    auto quad = [&](float left, float top, float right, float bottom) {
        mesh.AddQuad(place({left, top}), place({right, top}), place({right, bottom}), place({left, bottom}));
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
    int segments = canvas::CornerSegments(radius);
    struct Corner {
        float x, y, from;
    };
    for (Corner corner : {Corner{innerLeft, innerTop, 180}, Corner{innerRight, innerTop, 270},
                          Corner{innerRight, innerBottom, 0}, Corner{innerLeft, innerBottom, 90}}) {
        std::size_t first = mesh.VertexCount();
        mesh.AddFan({corner.x, corner.y}, radius, corner.from, corner.from + 90, segments);
        mesh.Place(first, place);
    }
    Submit(c.color);
}

// An upright shape on whole pixels: its rectangles go through the renderer's rectangle fill (the
// software renderer's triangle path costs ten times as much for the same pixels), its corners through
// one geometry call, and whatever lies outside the viewport is cut off first.
void SdlCanvas::FillUpright(Rect r, float radius, Color color) {
    ColorBytes bytes = ToBytes(color);
    if (bytes.a == 0) return;
    const Rect view = ViewBounds();
    const float left = r.x, top = r.y, right = r.x + r.width, bottom = r.y + r.height;
    if (right <= view.x || bottom <= view.y || left >= view.x + view.width || top >= view.y + view.height)
        return;
    const Rect box = Intersect(r, view);
    if (!bytes.Opaque()) {
        ColorBytes under{};
        if (occlusion.SolidUnder(box, under)) {
            // Over one known colour, blending gives one colour too: paint that, opaque.
            auto mix = [a = bytes.a](std::uint8_t over, std::uint8_t below) {
                return static_cast<std::uint8_t>((over * a + below * (255 - a) + 127) / 255);
            };
            bytes = {mix(bytes.r, under.r), mix(bytes.g, under.g), mix(bytes.b, under.b), 255};
        }
    }
    occlusion.Painted(box, r, radius, bytes);
    // A translucent shape of some size is blended from a texture of itself: the software renderer
    // blends a texture without modulation several times faster than it blends a filled rectangle.
    if (!bytes.Opaque() && r.width * r.height >= kShapeMinArea) {
        int width = static_cast<int>(r.width), height = static_cast<int>(r.height);
        if (SDL_Texture* shape = textures.Shape(width, height, static_cast<int>(radius), bytes)) {
            SDL_Rect dest{static_cast<int>(r.x), static_cast<int>(r.y), width, height};
            SDL_RenderCopy(renderer, shape, nullptr, &dest);
            return;
        }
    }
    // The software renderer scans a fan's triangles slowly; an opaque shape's corners are copied from
    // a disc painted once with the same fans, which it blits at the speed of a fill.
    if (bytes.Opaque() && radius > 0) {
        if (SDL_Texture* disc = textures.Corner(static_cast<int>(radius), bytes)) {
            canvas::PaintUpright(renderer, mesh, rects, r, radius, bytes, view, true, false);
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
    canvas::PaintUpright(renderer, mesh, rects, r, radius, bytes, view, false);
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
    occlusion.Touched(Intersect(box, ViewBounds()));
}

void SdlCanvas::TouchedAround(Vec2 center, float radius) {
    Touched({center.x - radius - 1, center.y - radius - 1, 2 * radius + 2, 2 * radius + 2});
}

void SdlCanvas::Draw(const FillCircleCommand& c) {
    if (c.radius <= 0) return;
    TouchedAround(c.center, c.radius);
    mesh.AddFan(c.center, c.radius, 0, 360, canvas::CircleSegments(c.radius));
    Submit(c.color);
}

void SdlCanvas::Draw(const LineCommand& c) {
    Vec2 along = c.b - c.a;
    float length = along.Length();
    if (length <= 0 || c.thickness <= 0) return;
    Vec2 side = Vec2{-along.y, along.x} * (c.thickness / 2 / length);
    Touched({std::min(c.a.x, c.b.x) - c.thickness, std::min(c.a.y, c.b.y) - c.thickness,
             std::fabs(along.x) + 2 * c.thickness, std::fabs(along.y) + 2 * c.thickness});
    mesh.AddQuad(c.a + side, c.b + side, c.b - side, c.a - side);
    Submit(c.color);
}

void SdlCanvas::Draw(const PolylineCommand& c) {
    if (c.thickness <= 0 || !mesh.AddStrip(c.points, c.thickness)) return;
    // Mitres reach out to twice the half width.
    float left = c.points[0].x, top = c.points[0].y, right = left, bottom = top;
    for (Vec2 p : c.points) {
        left = std::min(left, p.x);
        top = std::min(top, p.y);
        right = std::max(right, p.x);
        bottom = std::max(bottom, p.y);
    }
    Touched({left - c.thickness, top - c.thickness, right - left + 2 * c.thickness,
             bottom - top + 2 * c.thickness});
    Submit(c.color);
}

SDL_Texture* SdlCanvas::ImageTexture(const std::string& name, const ImageData*& data) {
    auto found = images.Find(name);
    data = found.data;
    if (!data) return nullptr;
    if (found.copy) return *found.copy;
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                             data->width, data->height);
    if (!texture || SDL_UpdateTexture(texture, nullptr, data->rgba.data(), data->width * 4) != 0) {
        images.ReportOnce("image '" + name + "' could not be made into a texture: " + SDL_GetError());
        if (texture) SDL_DestroyTexture(texture);
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return images.Keep(name, *data, texture);
}

void SdlCanvas::Draw(const ImageCommand& c) {
    if (c.rect.width <= 0 || c.rect.height <= 0 || c.tint.a <= 0) return;
    const ImageData* data = nullptr;
    SDL_Texture* texture = ImageTexture(c.imageName, data);
    if (!texture) return;
    if (c.rotation == 0) {
        // Stretching with filtering and modulating by the tint on every frame costs the software
        // renderer more than the rest of the frame together; a copy made once at the size on screen,
        // the tint in its pixels, is only blended.
        Rect box = c.rect;
        int width = static_cast<int>(std::lround(box.width));
        int height = static_cast<int>(std::lround(box.height));
        Color tint = c.tint;
        if (SDL_Texture* ready = textures.SizedImage(c.imageName, *data, width, height, ToBytes(tint))) {
            box = {std::round(box.x), std::round(box.y), static_cast<float>(width),
                   static_cast<float>(height)};
            texture = ready;
            tint = Color::White();
            // An opaque shape drawn a little later hides the middle (a slot's halo behind its
            // piece): only the frame around it is blended.
            const Rect hole = ViewBounds().width > 0 ? occlusion.CoveredSoon(box) : Rect{};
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
    mesh.AddTexturedQuad(c.rect, c.rect.Center(), c.rotation);
    Submit(c.tint, texture);
}

// An upright texture goes through the renderer's copy, its tint as the texture's colour and alpha
// modulation (the software renderer blits it instead of scanning two textured triangles).
void SdlCanvas::Copy(SDL_Texture* texture, Rect box, Color tint) {
    const ColorBytes bytes = ToBytes(tint);
    if (bytes.a == 0) return;
    const Rect view = ViewBounds();
    if (box.x + box.width <= view.x || box.y + box.height <= view.y || box.x >= view.x + view.width ||
        box.y >= view.y + view.height)
        return;
    // A fractional edge reaches into the next pixel.
    Touched({std::floor(box.x), std::floor(box.y), std::ceil(box.width) + 1, std::ceil(box.height) + 1});
    SDL_SetTextureColorMod(texture, bytes.r, bytes.g, bytes.b);
    SDL_SetTextureAlphaMod(texture, bytes.a);
    SDL_FRect dest{box.x, box.y, box.width, box.height};
    SDL_RenderCopyF(renderer, texture, nullptr, &dest);
    // The geometry path takes its tint from the vertices: leave the texture unmodulated for it.
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
}

int SdlCanvas::SourceSize(const TextCommand& c) {
    const int size = std::min(c.pixelSize, SdlTextCache::kMaxPixelSize);
    const std::uint64_t identity = TextIdentity(c, ToBytes(c.color).Rgb());
    textsNow.emplace_back(identity, size);
    bool shownBefore = false;
    for (const auto& [before, beforeSize] : textsBefore) {
        if (before != identity) continue;
        if (beforeSize == size) return size;
        shownBefore = true;
    }
    if (!shownBefore) return size;
    const int largest = static_cast<int>(std::floor(static_cast<float>(size) * kStandInReach));
    if (int known = textCache.KnownSizeFrom(c.fontFile, c.bold, size, largest)) return known;
    return std::max(size, LadderStep(size));
}

void SdlCanvas::Draw(const TextCommand& c) {
    if (c.text.empty() || c.pixelSize <= 0 || c.color.a <= 0) return;
    const int source = SourceSize(c);
    const std::optional<SdlTextCache::FontMetrics> known = textCache.Metrics(c.fontFile, source, c.bold);
    if (!known) return;
    const SdlTextCache::FontMetrics metrics = *known;
    // 1 for a text drawn at its own size: every figure below is then exactly the unscaled one.
    const int asked = std::min(c.pixelSize, SdlTextCache::kMaxPixelSize);
    const float scale = source == asked ? 1.f : static_cast<float>(asked) / static_cast<float>(source);
    if (scale != 1.f) standIns = true;
    thread_local std::vector<std::string_view> lines;
    SplitLines(c.text, lines);
    const float lineSkip = static_cast<float>(metrics.lineSkip) * scale;
    float blockHeight =
        static_cast<float>(lines.size() - 1) * lineSkip + static_cast<float>(metrics.height) * scale;
    float top = c.rect.y;
    if (c.alignment.vertical == VerticalAlign::Middle) top += (c.rect.height - blockHeight) / 2;
    if (c.alignment.vertical == VerticalAlign::Bottom) top += c.rect.height - blockHeight;
    const std::uint32_t rgb = ToBytes(c.color).Rgb();
    Color alphaOnly = Color::White().WithAlpha(c.color.a);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SdlTextCache::LineTexture line = textCache.Line(c.fontFile, source, c.bold, lines[i], rgb);
        if (!line.texture) continue;
        const float width = static_cast<float>(line.width) * scale;
        float left = c.rect.x;
        if (c.alignment.horizontal == HorizontalAlign::Center) left += (c.rect.width - width) / 2;
        if (c.alignment.horizontal == HorizontalAlign::Right) left += c.rect.width - width;
        Rect box{left, top + static_cast<float>(i) * lineSkip, width,
                 static_cast<float>(line.height) * scale};
        if (c.rotation == 0) {
            // Upright glyphs on whole pixels stay sharp; a fractional offset would resample them.
            if (scale == 1.f) {
                box.x = std::round(box.x);
                box.y = std::round(box.y);
            }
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
        mesh.AddTexturedQuad(box, pivot, c.rotation);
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
    int left = canvas::ToPixel(std::floor(clip.x)), top = canvas::ToPixel(std::floor(clip.y));
    int right = canvas::ToPixel(std::ceil(clip.x + clip.width)),
        bottom = canvas::ToPixel(std::ceil(clip.y + clip.height));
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
