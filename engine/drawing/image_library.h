// Named images made from code as RGBA pixels (procedural sprites: a hand, a star, a glow), so drawing
// can refer to them by name. Registering a name again replaces its pixels; backends notice through
// the generation number and upload the new pixels.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct ImageData {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t>
        rgba;                      // rows top to bottom, 4 bytes a pixel, straight (not premultiplied) alpha
    std::uint64_t generation = 0;  // unique per registration
};

class ImageLibrary {
public:
    // Refuses (with a log line, answering false) a size that is not positive or pixels that do not
    // hold exactly width x height x 4 bytes; an image already registered under the name stays as it was.
    static bool Register(std::string_view name, int width, int height, std::span<const std::uint8_t> rgba);
    static const ImageData* Find(std::string_view name);
    static bool Contains(std::string_view name) { return Find(name) != nullptr; }
    static void Remove(std::string_view name);
    static void Clear();
    // Grows with every registration, removal and clear: a picture that names the same images as an
    // earlier one looks the same only while this stays the same.
    static std::uint64_t Changes();
};

}  // namespace engine
