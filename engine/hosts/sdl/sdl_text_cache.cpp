/*
 * Turns a line of text into a texture the renderer can draw, and keeps what that took at three
 * levels: finished line textures, open fonts and the metrics of sizes met before. A request for a
 * line looks in the textures first, and only a miss goes on to the fonts and then to rendering.
 * Metrics are remembered apart from the fonts, so layout can go on after a font is closed. The
 * look-ups build their keys in shared scratch strings, which the next look-up of the same kind
 * overwrites. Fonts and textures belong to the cache; callers only borrow them.
 */
#include "engine/hosts/sdl/sdl_text_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <optional>
#include <system_error>

#include "engine/core/log.h"
#include "engine/drawing/text_measurer.h"

namespace engine {
namespace {

void AppendNumber(std::string& to, std::uint32_t value) {
    // A 32-bit value has at most ten digits, so the conversion cannot run out of room. It writes
    // no terminating NUL, hence the append by range.
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    to.append(digits, end);
}

// Built into a kept string: a steady frame looks its fonts and lines up without allocating.
void FontKey(std::string& key, std::string_view file, int pixelSize, bool bold) {
    key.assign(file);
    // The separator keeps name and size apart: without it "a1" at size 2 and "a" at size 12 would
    // both begin "a12".
    key += '\x1f';
    AppendNumber(key, static_cast<std::uint32_t>(pixelSize));
    key += bold ? 'b' : 'r';
}

bool FileExists(const std::string& path) {
    // With an error code the check does not throw: a path that cannot be examined counts as no
    // file.
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

// "Face.ttf" -> "Face-Bold.ttf" next to it, the way font families ship their bold cut.
std::string BoldSibling(const std::string& file) {
    std::filesystem::path path(file);
    std::filesystem::path bold =
        path.parent_path() / (path.stem().string() + "-Bold" + path.extension().string());
    return bold.string();
}

template <typename Entry>
void MoveToFront(std::list<Entry>& lru, typename std::list<Entry>::iterator it) {
    // Splicing relinks the node without copying it, so the iterators held in the font map stay
    // valid.
    if (it != lru.begin()) lru.splice(lru.begin(), lru, it);
}

}  // namespace

SdlTextCache::SdlTextCache(SDL_Renderer* renderer_) : renderer(renderer_) {
    ttfReady = TTF_Init() == 0;
    if (!ttfReady) Log::Warning(std::string("text disabled: SDL_ttf failed to start: ") + TTF_GetError());
}

SdlTextCache::~SdlTextCache() {
    // Fonts have to be closed while SDL_ttf is still running, so this comes before TTF_Quit.
    Clear();
    if (ttfReady) TTF_Quit();
}

void SdlTextCache::Clear() {
    sizes.clear();
    texts.Clear();
    if (oversized.texture) SDL_DestroyTexture(oversized.texture);
    oversized = {};
    for (auto& entry : fontLru) TTF_CloseFont(entry.font);
    fontLru.clear();
    fonts.clear();
}

// Unlike Clear, this leaves the known sizes alone. Font pointers handed out earlier are dead
// afterwards.
void SdlTextCache::DropUnused() {
    texts.DropUnused();
    if (oversized.texture) SDL_DestroyTexture(oversized.texture);
    oversized = {};
    for (auto& entry : fontLru) TTF_CloseFont(entry.font);
    fontLru.clear();
    fonts.clear();
}

void SdlTextCache::ReportOnce(const std::string& message) {
    if (reported.insert(message).second) Log::Warning(message);
}

_TTF_Font* SdlTextCache::OpenFont(const std::string& file, int pixelSize, bool bold) {
    if (bold) {
        std::string boldFile = BoldSibling(file);
        if (FileExists(boldFile)) {
            // A bold file that exists but does not open falls through to the regular one,
            // emboldened below.
            if (TTF_Font* font = TTF_OpenFont(boldFile.c_str(), pixelSize)) return font;
        }
    }
    TTF_Font* font = TTF_OpenFont(file.c_str(), pixelSize);
    // No bold cut on disk: let FreeType embolden the regular one.
    if (font && bold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    return font;
}

// The pointer returned is good only until the font is evicted or the cache is emptied, so a later
// call for another font may close it.
_TTF_Font* SdlTextCache::Font(std::string_view fontFile, int pixelSize, bool bold) {
    if (!ttfReady || pixelSize <= 0) return nullptr;
    // Clamped before the key is built, so sizes 1024 and 2000 share one entry.
    pixelSize = std::min(pixelSize, kMaxPixelSize);
    const std::string_view fileName = fontFile.empty() ? std::string_view(kDefaultFontFile) : fontFile;
    std::string& key = fontKeyScratch;
    FontKey(key, fileName, pixelSize, bold);
    if (auto it = fonts.find(key); it != fonts.end()) {
        MoveToFront(fontLru, it->second);
        return it->second->font;
    }
    const std::string file(fileName);
    TTF_Font* font = OpenFont(file, pixelSize, bold);
    if (!font && file != kDefaultFontFile) {
        ReportOnce("font '" + file + "' could not be opened (" + TTF_GetError() +
                   "); using the default font");
        font = OpenFont(kDefaultFontFile, pixelSize, bold);
    }
    if (!font) {
        ReportOnce(std::string("default font '") + kDefaultFontFile + "' could not be opened (" +
                   TTF_GetError() + "); text is not drawn");
        return nullptr;
    }
    // A fallback font is stored under the key of the file asked for, so the file that failed is
    // not tried again while the entry lasts.
    fontLru.push_front({key, font});
    fonts[key] = fontLru.begin();
    if (fontLru.size() > kFontCapacity) {
        // The map entry goes first because its key is read from the list node removed below. The
        // new font is at the front, so it is never the one evicted.
        fonts.erase(fontLru.back().key);
        TTF_CloseFont(fontLru.back().font);
        fontLru.pop_back();
    }
    return font;
}

std::optional<SdlTextCache::FontMetrics> SdlTextCache::Metrics(std::string_view fontFile, int pixelSize,
                                                               bool bold) {
    if (!ttfReady || pixelSize <= 0) return std::nullopt;
    pixelSize = std::min(pixelSize, kMaxPixelSize);
    const std::string_view fileName = fontFile.empty() ? std::string_view(kDefaultFontFile) : fontFile;
    std::string& key = fontKeyScratch;
    FontKey(key, fileName, pixelSize, bold);
    if (auto it = sizes.find(key); it != sizes.end()) return it->second.metrics;
    TTF_Font* font = Font(fontFile, pixelSize, bold);
    if (!font) return std::nullopt;
    if (sizes.size() >= kSizeCapacity) sizes.clear();  // made again as they are drawn
    // Font builds its key in this same scratch string, so the key is made afresh before it is
    // stored.
    FontKey(key, fileName, pixelSize, bold);
    sizes.emplace(key, KnownSize{Metrics(font), std::string(fileName), pixelSize, bold});
    return Metrics(font);
}

// With 20, 30 and 40 known, asking for 24 up to 36 gives 30. The scan covers at most kSizeCapacity
// entries, and the file names are compared last, after the cheap tests.
int SdlTextCache::KnownSizeFrom(std::string_view fontFile, bool bold, int pixelSize, int largest) const {
    const std::string_view fileName = fontFile.empty() ? std::string_view(kDefaultFontFile) : fontFile;
    int best = 0;
    for (const auto& [key, known] : sizes)
        if (known.bold == bold && known.pixelSize >= pixelSize && known.pixelSize <= largest &&
            (best == 0 || known.pixelSize < best) && known.file == fileName)
            best = known.pixelSize;
    return best;
}

SdlTextCache::FontMetrics SdlTextCache::Metrics(_TTF_Font* font) const {
    if (!font) return {};
    return {TTF_FontHeight(font), TTF_FontLineSkip(font)};
}

int SdlTextCache::LineWidth(_TTF_Font* font, std::string_view line) const {
    if (!font || line.empty()) return 0;
    int width = 0, height = 0;
    lineScratch.assign(line);  // SDL_ttf wants it NUL-terminated
    if (TTF_SizeUTF8(font, lineScratch.c_str(), &width, &height) != 0) return 0;
    return width;
}

SdlTextCache::LineTexture SdlTextCache::Line(std::string_view fontFile, int pixelSize, bool bold,
                                             std::string_view line, std::uint32_t rgb) {
    if (line.empty() || !ttfReady) return {};
    // A separate scratch string from the one Font uses, so this key survives the call to Font and
    // can still be stored at the end.
    std::string& key = textKeyScratch;
    FontKey(key, fontFile, pixelSize, bold);
    key += '\x1f';
    // Masking the top byte keeps any alpha bits from splitting one colour into several entries.
    AppendNumber(key, rgb & 0xffffff);
    key += '\x1f';
    key += line;
    if (const CachedTexture* kept = texts.Find(key)) return *kept;
    TTF_Font* font = Font(fontFile, pixelSize, bold);
    if (!font) return {};
    // The casts keep the low eight bits: 0xFF8000 gives 255, 128, 0.
    SDL_Color color{static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8), static_cast<Uint8>(rgb),
                    255};
    std::string text(line);
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text.c_str(), color);
    if (!surface) return {};  // nothing visible in the line (only spaces), or a glyph failure
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    LineTexture result{texture, surface->w, surface->h};
    SDL_FreeSurface(surface);
    if (!texture) {
        ReportOnce("text line of " + std::to_string(result.width) + " x " + std::to_string(result.height) +
                   " pixels could not be drawn: " + SDL_GetError());
        return {};
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    // Drawn at another size now and then (a text changing size comes from a nearby size's lines).
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    if (texts.Fits(result.width, result.height)) {
        texts.Keep(key, result);
    } else {
        // Too large to keep: drawn this once, and destroyed when the next such line comes.
        if (oversized.texture) SDL_DestroyTexture(oversized.texture);
        oversized = result;
    }
    return result;
}

}  // namespace engine
