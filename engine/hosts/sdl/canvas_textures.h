// The textures the canvas makes once and copies from then on, because the software renderer blits a
// texture far faster than it stretches, tints, blends a fill or scans a fan: an image stretched to
// the size it is drawn at with its tint in its pixels, a translucent upright shape painted whole,
// and the disc an opaque rounded shape's corners are copied from. Each kind is a TextureCache with a
// budget of pixel bytes, evicted by use. A texture larger than its cache's budget (a translucent
// shade over the whole screen) is made all the same, so the picture is the same, and destroyed when
// the list has been drawn.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/drawing/color_bytes.h"
#include "engine/drawing/image_library.h"
#include "engine/hosts/sdl/canvas_geometry.h"
#include "engine/hosts/sdl/texture_cache.h"

namespace engine::canvas {

class CanvasTextures {
public:
    static constexpr int kMaxSide = 2048;
    // At 1080 x 1920 the board's translucent panel alone takes 4.2 MB, a slot's halo 0.3 MB.
    static constexpr std::size_t kSizedBudget = 2u << 20;
    static constexpr std::size_t kShapeBudget = 5u << 20;
    static constexpr std::size_t kCornerBudget = 2u << 20;
    static constexpr std::size_t kSizedCount = 24;
    static constexpr std::size_t kShapeCount = 24;
    static constexpr std::size_t kCornerCount = 48;

    // The mesh and the rectangle list are the canvas's own, lent for painting shapes.
    CanvasTextures(SDL_Renderer* renderer, Mesh& mesh, std::vector<SDL_Rect>& rects);

    // The image stretched to width x height and tinted; nullptr when the original is that already or
    // no copy is kept (too large, or SDL failed): the original, stretched while drawing, will do.
    SDL_Texture* SizedImage(const std::string& name, const ImageData& data, int width, int height,
                            ColorBytes tint);
    // The translucent upright shape painted over a transparent texture (nullptr: none kept).
    SDL_Texture* Shape(int width, int height, int radius, ColorBytes color);
    // A disc of the radius painted with the corners' own fans, opaque in the colour and clear around
    // it (nullptr: none kept).
    SDL_Texture* Corner(int radius, ColorBytes color);

    std::size_t Count() const { return sized.Count() + shapes.Count() + corners.Count(); }
    std::size_t Bytes() const { return sized.Bytes() + shapes.Bytes() + corners.Bytes(); }
    void NewList();
    // The list has been drawn: the textures too large to keep go.
    void EndOfList();
    // Destroys what the last list did not use.
    void DropUnused();
    void Clear();

private:
    struct SizedKey {
        std::string name;
        std::uint64_t generation = 0;
        int width = 0, height = 0;
        std::uint32_t tint = 0;  // 0xRRGGBBAA
        bool operator==(const SizedKey&) const = default;
    };
    struct ShapeKey {
        int width = 0, height = 0, radius = 0;
        std::uint32_t color = 0;  // 0xRRGGBBAA
        bool operator==(const ShapeKey&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const SizedKey& k) const;
        std::size_t operator()(const ShapeKey& k) const;
    };

    // A target texture of the size, painted by `paint` over transparent `color` (nullptr on failure).
    template <class Paint>
    SDL_Texture* PaintTarget(int width, int height, ColorBytes color, Paint paint);

    template <class Cache, class Key>
    void Hold(Cache& cache, const Key& key, CachedTexture texture);

    SDL_Renderer* renderer;
    Mesh& mesh;
    std::vector<SDL_Rect>& rects;
    TextureCache<SizedKey, KeyHash> sized{kSizedBudget, kSizedCount};
    TextureCache<ShapeKey, KeyHash> shapes{kShapeBudget, kShapeCount};
    TextureCache<ShapeKey, KeyHash> corners{kCornerBudget, kCornerCount};  // width = height = 2 radius
    // The sized image's key, built in place for each look-up (its name keeps its memory).
    SizedKey scratch;
    std::vector<SDL_Texture*> passing;  // made for this list only
};

}  // namespace engine::canvas
