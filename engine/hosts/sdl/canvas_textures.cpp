#include "engine/hosts/sdl/canvas_textures.h"

#include <SDL.h>

#include <functional>

namespace engine::canvas {
namespace {

std::size_t Mix(std::size_t seed, std::size_t value) {
    return seed ^ (value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2));
}

}  // namespace

std::size_t CanvasTextures::KeyHash::operator()(const SizedKey& k) const {
    std::size_t h = std::hash<std::string>{}(k.name);
    for (std::size_t v : {static_cast<std::size_t>(k.generation), static_cast<std::size_t>(k.width),
                          static_cast<std::size_t>(k.height), static_cast<std::size_t>(k.tint)})
        h = Mix(h, v);
    return h;
}

std::size_t CanvasTextures::KeyHash::operator()(const ShapeKey& k) const {
    std::size_t h = 0;
    for (std::size_t v : {static_cast<std::size_t>(k.width), static_cast<std::size_t>(k.height),
                          static_cast<std::size_t>(k.radius), static_cast<std::size_t>(k.color)})
        h = Mix(h, v);
    return h;
}

CanvasTextures::CanvasTextures(SDL_Renderer* renderer_, Mesh& mesh_, std::vector<SDL_Rect>& rects_)
    : renderer(renderer_), mesh(mesh_), rects(rects_) {}

void CanvasTextures::Clear() {
    sized.Clear();
    shapes.Clear();
    corners.Clear();
    EndOfList();
}

void CanvasTextures::NewList() {
    sized.NewList();
    shapes.NewList();
    corners.NewList();
}

void CanvasTextures::DropUnused() {
    sized.DropUnused();
    shapes.DropUnused();
    corners.DropUnused();
}

void CanvasTextures::EndOfList() {
    // The renderer runs what it batched with a texture before destroying it.
    for (SDL_Texture* texture : passing) SDL_DestroyTexture(texture);
    passing.clear();
}

template <class Cache, class Key>
void CanvasTextures::Hold(Cache& cache, const Key& key, CachedTexture texture) {
    if (cache.Fits(texture.width, texture.height))
        cache.Keep(key, texture);
    else
        passing.push_back(texture.texture);
}

SDL_Texture* CanvasTextures::SizedImage(const std::string& name, const ImageData& data, int width, int height,
                                        ColorBytes tint) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return nullptr;
    const std::uint32_t tintKey = tint.Packed();
    // The original at its own size and untinted is copied as it is.
    if (width == data.width && height == data.height && tintKey == 0xffffffffu) return nullptr;
    scratch.name.assign(name);  // keeps its memory: a steady frame looks up without allocating
    scratch.generation = data.generation;
    scratch.width = width;
    scratch.height = height;
    scratch.tint = tintKey;
    if (const CachedTexture* kept = sized.Find(scratch)) return kept->texture;
    SDL_Surface* source =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(data.rgba.data()), data.width,
                                           data.height, 32, data.width * 4, SDL_PIXELFORMAT_RGBA32);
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
    if (!texture) return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    Hold(sized, scratch, {texture, width, height});
    return texture;
}

template <class Paint>
SDL_Texture* CanvasTextures::PaintTarget(int width, int height, ColorBytes color, Paint paint) {
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!texture) return nullptr;
    SDL_Rect viewport{}, clip{};
    SDL_RenderGetViewport(renderer, &viewport);
    const bool clipped = SDL_RenderIsClipEnabled(renderer);
    if (clipped) SDL_RenderGetClipRect(renderer, &clip);
    SDL_Texture* previous = SDL_GetRenderTarget(renderer);
    const bool painted = SDL_SetRenderTarget(renderer, texture) == 0;
    if (painted) {
        SDL_RenderSetClipRect(renderer, nullptr);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, 0);
        SDL_RenderClear(renderer);
        paint();
        SDL_SetRenderTarget(renderer, previous);
    }
    SDL_RenderSetViewport(renderer, &viewport);
    SDL_RenderSetClipRect(renderer, clipped ? &clip : nullptr);
    if (!painted) {
        SDL_DestroyTexture(texture);
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
}

SDL_Texture* CanvasTextures::Shape(int width, int height, int radius, ColorBytes color) {
    if (width > kMaxSide || height > kMaxSide || !SDL_RenderTargetSupported(renderer)) return nullptr;
    const ShapeKey key{width, height, radius, color.Packed()};
    if (const CachedTexture* kept = shapes.Find(key)) return kept->texture;
    // Painted with the same pieces as a shape drawn directly, overwriting a transparent texture, so
    // blending it later gives what blending the pieces would have.
    SDL_Texture* texture = PaintTarget(width, height, color, [&] {
        const Rect whole{0, 0, static_cast<float>(width), static_cast<float>(height)};
        PaintUpright(renderer, mesh, rects, whole, static_cast<float>(radius), color, whole, true);
    });
    if (texture) Hold(shapes, key, {texture, width, height});
    return texture;
}

SDL_Texture* CanvasTextures::Corner(int radius, ColorBytes color) {
    const int side = 2 * radius;
    if (radius <= 0 || side > kMaxSide || !SDL_RenderTargetSupported(renderer)) return nullptr;
    const ShapeKey key{side, side, radius, color.Packed()};
    if (const CachedTexture* kept = corners.Find(key)) return kept->texture;
    SDL_Texture* texture = PaintTarget(side, side, color, [&] {
        // The four quarter fans of PaintUpright, about one centre.
        const float r = static_cast<float>(radius);
        const int segments = CornerSegments(r);
        for (float from : {180.f, 270.f, 0.f, 90.f}) mesh.AddFan({r, r}, r, from, from + 90, segments);
        mesh.Submit(renderer, {color.r, color.g, color.b, 255}, nullptr, true);
    });
    if (texture) Hold(corners, key, {texture, side, side});
    return texture;
}

}  // namespace engine::canvas
