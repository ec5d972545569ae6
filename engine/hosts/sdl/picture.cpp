/*
 * Renders a draw list into memory and hands the result back as RGBA bytes or a PNG file. A picture
 * owns a chain of surface, software renderer and canvas, each built on the one before; the canvas
 * exists only if the whole chain does, so Ok() tests it alone. Draw must come before Pixels or
 * SavePng, which read the surface directly. The static helpers run that order on a picture that
 * lives for one call.
 */
#include "engine/hosts/sdl/picture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "engine/core/log.h"
#include "engine/hosts/sdl/sdl_canvas.h"

namespace engine {

Color PicturePixels::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height || Empty()) return Color::Clear();
    // Rows are packed without padding, 4 bytes a pixel: in a picture 10 wide, pixel (3, 2) starts
    // at byte (2 * 10 + 3) * 4 = 92.
    const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f};
}

Picture::Picture(int width_, int height_) : width(width_), height(height_) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
        Log::Error("picture of " + std::to_string(width) + " x " + std::to_string(height) +
                   " pixels not made: each side must be 1.." + std::to_string(kMaxSide));
        return;
    }
    surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface) renderer = SDL_CreateSoftwareRenderer(surface);
    // Catches both failures, since without a surface the renderer stays null too. A surface
    // already made is left to the destructor.
    if (!renderer) {
        Log::Error(std::string("picture not made: ") + SDL_GetError());
        return;
    }
    canvas = std::make_unique<SdlCanvas>(renderer);
}

Picture::~Picture() {
    canvas.reset();  // its textures belong to the renderer
    // The renderer draws into the surface, so it goes first.
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
}

void Picture::Draw(const DrawList& list, Color clear) {
    if (!Ok()) return;
    // An opaque first rectangle over the whole viewport would hide the clear, so it is skipped.
    if (!canvas->FirstCommandCovers(list)) canvas->Clear(clear);
    canvas->Draw(list);
    // The renderer batches; the surface holds the picture only once the batch has run.
    SDL_RenderFlush(renderer);
}

PicturePixels Picture::Pixels() const {
    PicturePixels pixels;
    if (!Ok()) return pixels;
    pixels.width = width;
    pixels.height = height;
    pixels.rgba.resize(static_cast<std::size_t>(width) * height * 4);
    // ARGB8888 is a packed 32-bit value whose byte order follows the machine; RGBA32 gives bytes
    // in the order R, G, B, A on any of them.
    if (SDL_ConvertPixels(width, height, surface->format->format, surface->pixels, surface->pitch,
                          SDL_PIXELFORMAT_RGBA32, pixels.rgba.data(), width * 4) != 0) {
        Log::Error(std::string("picture pixels could not be read: ") + SDL_GetError());
        return {};
    }
    return pixels;
}

bool Picture::SavePng(const std::string& path) const {
    if (!Ok()) return false;
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "wb");
    if (!file) {
        Log::Error("picture not written to '" + path + "': " + SDL_GetError());
        return false;
    }
    // The file is closed here, not by the writer, because only the close tells whether the last of
    // the bytes reached the disk (a full one, /dev/full).
    const bool saved = IMG_SavePNG_RW(surface, file, 0) == 0;
    // Copied before the close, which may replace SDL's error text.
    const std::string problem = saved ? "" : IMG_GetError();
    const bool closed = SDL_RWclose(file) == 0;
    if (!saved || !closed) {
        Log::Error("picture not written to '" + path + "': " + (saved ? SDL_GetError() : problem.c_str()));
        return false;
    }
    return true;
}

// A refused size also ends in false: Draw does nothing and SavePng opens no file.
bool Picture::WritePng(const DrawList& list, int width, int height, Color clear, const std::string& path) {
    Picture picture(width, height);
    picture.Draw(list, clear);
    return picture.SavePng(path);
}

PicturePixels Picture::Render(const DrawList& list, int width, int height, Color clear) {
    Picture picture(width, height);
    picture.Draw(list, clear);
    return picture.Pixels();
}

}  // namespace engine
