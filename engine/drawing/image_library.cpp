/*
 * Keeps one process-wide table of named images. Register checks the size and byte count before
 * touching the table, then copies the pixels in and stamps them with a fresh generation. Find
 * hands out pointers into the table, so an image's pointer ends with its removal or a Clear. There
 * is no locking around the shared state.
 */
#include "engine/drawing/image_library.h"

#include <map>

#include "engine/core/log.h"

namespace engine {
namespace {
struct Library {
    // Map nodes stay put, so registering other names leaves found pointers valid; std::less<>
    // allows lookup by string_view without building a string.
    std::map<std::string, ImageData, std::less<>> images;
    std::uint64_t nextGeneration = 1;
    std::uint64_t changes = 0;
};
Library& State() {
    static Library library;
    return library;
}

// Keeps one image below a gigabyte of pixels and its byte count inside int arithmetic.
constexpr long long kMaxPixels = 1 << 26;
}  // namespace

bool ImageLibrary::Register(std::string_view name, int width, int height,
                            std::span<const std::uint8_t> rgba) {
    std::string label(name);
    // Widened before multiplying: 65536 x 65536 would overflow int. 8192 x 8192 is exactly the
    // limit and passes.
    if (width <= 0 || height <= 0 || static_cast<long long>(width) * height > kMaxPixels) {
        Log::Warning("image '" + label + "' not registered: size " + std::to_string(width) + " x " +
                     std::to_string(height) + " is not usable");
        return false;
    }
    std::size_t expected = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    if (rgba.size() != expected) {
        Log::Warning("image '" + label + "' not registered: " + std::to_string(rgba.size()) +
                     " bytes given, " + std::to_string(expected) + " expected for " + std::to_string(width) +
                     " x " + std::to_string(height) + " RGBA");
        return false;
    }
    auto& state = State();
    ImageData& image = state.images[label];
    image.width = width;
    image.height = height;
    image.rgba.assign(rgba.begin(), rgba.end());
    // The counter is not reset by Remove or Clear, so a name registered again later still differs
    // from its old copies.
    image.generation = state.nextGeneration++;
    ++state.changes;
    return true;
}

const ImageData* ImageLibrary::Find(std::string_view name) {
    auto& images = State().images;
    auto it = images.find(name);
    return it == images.end() ? nullptr : &it->second;
}

void ImageLibrary::Remove(std::string_view name) {
    auto& images = State().images;
    auto it = images.find(name);
    if (it != images.end()) images.erase(it);
    // Counts even when the name was not found.
    ++State().changes;
}

void ImageLibrary::Clear() {
    State().images.clear();
    ++State().changes;
}

std::uint64_t ImageLibrary::Changes() {
    return State().changes;
}

}  // namespace engine
