// Fonts and rendered text lines for one SDL renderer: fonts opened by file and pixel size, text
// textures kept in a TextureCache (a budget of pixel bytes, evicted by use) so a steady frame renders
// no glyphs at all. The fonts open are few and the least recently used is closed first: an open font
// holds its glyphs' bitmaps, a third of a megabyte at the sizes the board's pieces use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/math/vec.h"
#include "engine/hosts/sdl/texture_cache.h"

struct SDL_Renderer;
struct SDL_Texture;
struct _TTF_Font;

namespace engine {

class SdlTextCache {
public:
    using LineTexture = CachedTexture;
    struct FontMetrics {
        int height = 0;    // one line's height
        int lineSkip = 0;  // distance between the tops of two lines
    };

    static constexpr std::size_t kTextCapacity = 384;
    static constexpr std::size_t kTextBudget = 2u << 20;
    static constexpr std::size_t kFontCapacity = 8;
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
    // The metrics of (file, size, bold), kept once known: a steady frame opens no font. None when
    // no font opens.
    std::optional<FontMetrics> Metrics(std::string_view fontFile, int pixelSize, bool bold);
    // The smallest size from `pixelSize` up to `largest` at which (file, bold) was drawn lately; 0
    // when none was.
    int KnownSizeFrom(std::string_view fontFile, bool bold, int pixelSize, int largest) const;

    // The texture of one line of text in an opaque colour 0xRRGGBB (alpha is applied when drawing, so a
    // fade does not render the text anew every frame). Empty line or failure: texture nullptr.
    LineTexture Line(std::string_view fontFile, int pixelSize, bool bold, std::string_view line,
                     std::uint32_t rgb);

    std::size_t CachedTextCount() const { return texts.Count(); }
    std::size_t CachedTextBytes() const { return texts.Bytes(); }
    std::size_t CachedFontCount() const { return fontLru.size(); }
    void Clear();
    // A new list is being drawn: the lines it finds or makes count as used by it.
    void NewList() { texts.NewList(); }
    // Destroys the lines the last list did not use and closes every font (what is known of their
    // sizes stays, so redrawing the same picture opens none).
    void DropUnused();

private:
    struct FontEntry {
        std::string key;
        _TTF_Font* font = nullptr;
    };
    struct KnownSize {
        FontMetrics metrics;
        std::string file;
        int pixelSize = 0;
        bool bold = false;
    };
    static constexpr std::size_t kSizeCapacity = 64;

    _TTF_Font* OpenFont(const std::string& file, int pixelSize, bool bold);
    void ReportOnce(const std::string& message);

    SDL_Renderer* renderer;
    bool ttfReady = false;
    std::list<FontEntry> fontLru;  // most recently used first
    std::unordered_map<std::string, std::list<FontEntry>::iterator> fonts;
    std::unordered_map<std::string, KnownSize> sizes;
    TextureCache<std::string> texts{kTextBudget, kTextCapacity};
    CachedTexture oversized;  // the last line too large for the cache
    std::set<std::string> reported;
    // Look-up keys and the NUL-terminated line, built in place to reuse their memory.
    std::string fontKeyScratch;
    std::string textKeyScratch;
    mutable std::string lineScratch;
};

}  // namespace engine
