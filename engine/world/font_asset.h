// Fonts as assets: a name the content refers to, the font file behind it and whether it is the bold
// cut. The file is looked up among the shipped fonts, then the system's DejaVu copy.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace engine {

struct FontAsset {
    std::string name;
    std::string fileName = "DejaVuSans.ttf";  // a plain file name, not a path
    bool bold = false;
};

class FontLibrary {
public:
    // Registering a known name again updates it in place and answers the same asset.
    static std::shared_ptr<FontAsset> Register(std::string_view name, std::string_view fileName,
                                               bool bold = false);
    static std::shared_ptr<FontAsset> Find(std::string_view name);
    static void Clear();

    // The path the draw list opens for this font; empty (the default font) for no font, for a file
    // that cannot be found and for a file name that is not a plain name (each reported once).
    // The answer stays valid until Clear.
    static const std::string& FilePath(const FontAsset* font);
};

}  // namespace engine
