/*
 * Keeps two tables for the life of the program: font assets by name, and resolved paths by file
 * name. Register and Find work on the first; FilePath fills the second on demand through Resolve,
 * so a file is searched for once until Clear.
 */
#include "engine/world/font_asset.h"

#include <map>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/storage/resources.h"

namespace engine {
namespace {
std::map<std::string, std::shared_ptr<FontAsset>, std::less<>>& Fonts() {
    static std::map<std::string, std::shared_ptr<FontAsset>, std::less<>> fonts;
    return fonts;
}
// File name -> resolved path; drawing asks every frame and the answer only changes with the files.
std::map<std::string, std::string, std::less<>>& Paths() {
    static std::map<std::string, std::string, std::less<>> paths;
    return paths;
}

std::string Resolve(const std::string& fileName) {
    try {
        auto path = Resources::FindFont(fileName);
        // The empty path is returned and then cached like a found one, which keeps the warning
        // from repeating every frame.
        if (path.empty()) Log::Warning("font '" + fileName + "' was not found; using the default font");
        return path.string();
    } catch (const std::invalid_argument&) {
        // Caught here so that a bad name in content ends in the default font instead of an
        // exception while drawing.
        Log::Warning("font '" + fileName + "' is not a plain file name; using the default font");
        return {};
    }
}
}  // namespace

std::shared_ptr<FontAsset> FontLibrary::Register(std::string_view name, std::string_view fileName,
                                                 bool bold) {
    auto& fonts = Fonts();
    if (auto it = fonts.find(name); it != fonts.end()) {
        // Changed in place, so those already holding the asset see the new file; FilePath looks up
        // by file name and needs no reset.
        it->second->fileName = std::string(fileName);
        it->second->bold = bold;
        return it->second;
    }
    auto font = std::make_shared<FontAsset>(FontAsset{std::string(name), std::string(fileName), bold});
    fonts.emplace(std::string(name), font);
    return font;
}

std::shared_ptr<FontAsset> FontLibrary::Find(std::string_view name) {
    auto& fonts = Fonts();
    auto it = fonts.find(name);
    return it != fonts.end() ? it->second : nullptr;
}

void FontLibrary::Clear() {
    Fonts().clear();
    // References handed out by FilePath dangle after this, while assets held elsewhere live on
    // through their shared pointers.
    Paths().clear();
}

const std::string& FontLibrary::FilePath(const FontAsset* font) {
    static const std::string none;
    if (!font || font->fileName.empty()) return none;
    auto& paths = Paths();
    if (auto it = paths.find(font->fileName); it != paths.end()) return it->second;
    // Map entries do not move when others are added, so the returned reference outlasts later
    // lookups.
    return paths.emplace(font->fileName, Resolve(font->fileName)).first->second;
}

}  // namespace engine
