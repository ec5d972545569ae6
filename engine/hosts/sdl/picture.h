// Offscreen pictures: a DrawList drawn by the software renderer onto an ARGB8888 surface, through
// the same SdlCanvas the window uses. Screenshots, reference images and tests come from here, and it
// needs no display.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/drawing/draw_list.h"
#include "engine/math/vec.h"

struct SDL_Surface;
struct SDL_Renderer;

namespace engine {

class SdlCanvas;

// Pixels read back from a picture: rows top to bottom, RGBA bytes.
struct PicturePixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    bool Empty() const { return rgba.empty(); }
    // Colour of one pixel in 0..1; outside the picture: fully transparent black.
    Color At(int x, int y) const;
};

class Picture {
public:
    // Sizes up to this many pixels a side are accepted.
    static constexpr int kMaxSide = 16384;

    // A picture that failed to set up (bad size, no memory) logs why and answers false from Ok();
    // drawing on it does nothing and reading it answers empty pixels.
    Picture(int width, int height);
    ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    bool Ok() const { return canvas != nullptr; }
    int Width() const { return width; }
    int Height() const { return height; }

    // Clears to the colour (alpha kept) and draws the list on top. The canvas keeps its caches between
    // calls, so drawing the same texts again renders no glyphs.
    void Draw(const DrawList& list, Color clear);
    PicturePixels Pixels() const;
    // False, with a log line naming the path, when the file cannot be written.
    bool SavePng(const std::string& path) const;
    // The canvas measures text with the fonts it draws with; nullptr when !Ok().
    SdlCanvas* Canvas() { return canvas.get(); }

    static bool WritePng(const DrawList& list, int width, int height, Color clear, const std::string& path);
    static PicturePixels Render(const DrawList& list, int width, int height, Color clear);

private:
    int width = 0;
    int height = 0;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlCanvas> canvas;
};

}  // namespace engine
