// Fonts and rendered text lines for one SDL renderer: fonts opened by file and pixel size, text
// textures kept in a least-recently-used cache so a steady frame renders no glyphs at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/math/vec.h"

struct SDL_Renderer;
struct SDL_Texture;
struct _TTF_Font;

namespace engine {

class SdlTextCache {
public:
    struct LineTexture {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
    };
    struct FontMetrics {
        int height = 0;    // one line's height
        int lineSkip = 0;  // distance between the tops of two lines
    };

    static constexpr std::size_t kTextCapacity = 384;
    static constexpr std::size_t kFontCapacity = 32;
    static constexpr int kMaxPixelSize = 1024;

    explicit SdlTextCache(SDL_Renderer* renderer);
    ~SdlTextCache();
    SdlTextCache(const SdlTextCache&) = delete;
    SdlTextCache& operator=(const SdlTextCache&) = delete;

    bool Available() const { return ttfReady; }

    // The font for (file, size, bold), opened on first use. A file that cannot be opened falls back to
    // the default font (logged once); nullptr when not even that opens.
    _TTF_Font* Font(std::string_view fontFile, int pixelSize, bool bold);
    FontMetrics Metrics(_TTF_Font* font) const;
    int LineWidth(_TTF_Font* font, std::string_view line) const;

    // The texture of one line of text in an opaque colour 0xRRGGBB (alpha is applied when drawing, so a
    // fade does not render the text anew every frame). Empty line or failure: texture nullptr.
    LineTexture Line(std::string_view fontFile, int pixelSize, bool bold, std::string_view line,
                     std::uint32_t rgb);

    std::size_t CachedTextCount() const { return textLru.size(); }
    std::size_t CachedFontCount() const { return fontLru.size(); }
    void Clear();

private:
    struct FontEntry {
        std::string key;
        _TTF_Font* font = nullptr;
    };
    struct TextEntry {
        std::string key;
        LineTexture line;
    };

    _TTF_Font* OpenFont(const std::string& file, int pixelSize, bool bold);
    void ReportOnce(const std::string& message);

    SDL_Renderer* renderer;
    bool ttfReady = false;
    std::list<FontEntry> fontLru;  // most recently used first
    std::unordered_map<std::string, std::list<FontEntry>::iterator> fonts;
    std::list<TextEntry> textLru;
    std::unordered_map<std::string, std::list<TextEntry>::iterator> texts;
    std::set<std::string> reported;
    // Look-up keys and the NUL-terminated line, built in place to reuse their memory.
    std::string fontKeyScratch;
    std::string textKeyScratch;
    mutable std::string lineScratch;
};

}  // namespace engine
