// What a draw back-end holds of each registered image: a copy made from its pixels (the window's
// texture, or the page's image that was sent once), and the generation of the pixels it was made
// from. Registering a name again gives new pixels: the old copy is released and the next draw makes
// a new one. The window's canvas and the page's draw packer keep their images here alike.
#pragma once

#include <set>
#include <string>
#include <unordered_map>
#include <utility>

#include "engine/core/log.h"
#include "engine/drawing/image_library.h"

namespace engine {

// Copy is a small handle; Release(Copy&) frees what it holds (nothing, for a copy kept elsewhere).
template <class Copy, void (*Release)(Copy&)>
class ImageCopies {
public:
    struct Found {
        const ImageData* data = nullptr;  // nullptr: no image is registered under the name
        Copy* copy = nullptr;             // nullptr: none made yet of these pixels
    };

    ImageCopies() = default;
    ~ImageCopies() { Clear(); }
    ImageCopies(const ImageCopies&) = delete;
    ImageCopies& operator=(const ImageCopies&) = delete;

    // The image registered under the name and the copy of its current pixels. A copy of older pixels
    // (or of an image no longer registered) is released; a name not registered is reported once.
    Found Find(const std::string& name) {
        const ImageData* data = ImageLibrary::Find(name);
        auto it = copies_.find(name);
        if (it != copies_.end() && (!data || it->second.generation != data->generation)) {
            Release(it->second.copy);
            copies_.erase(it);
            it = copies_.end();
        }
        if (!data) {
            ReportOnce("image '" + name + "' is not registered; not drawn");
            return {};
        }
        return {data, it == copies_.end() ? nullptr : &it->second.copy};
    }

    // Keeps the copy made of the image's current pixels (found by Find without one).
    Copy& Keep(const std::string& name, const ImageData& data, Copy copy) {
        Held& held = copies_[name];
        held = {std::move(copy), data.generation};
        return held.copy;
    }

    void Clear() {
        for (auto& [name, held] : copies_) Release(held.copy);
        copies_.clear();
    }
    std::size_t Count() const { return copies_.size(); }
    template <class Visit>
    void ForEach(Visit visit) const {
        for (const auto& [name, held] : copies_) visit(held.copy);
    }

    void ReportOnce(const std::string& message) {
        if (reported_.insert(message).second) Log::Warning(message);
    }

private:
    struct Held {
        Copy copy{};
        std::uint64_t generation = 0;
    };
    std::unordered_map<std::string, Held> copies_;
    std::set<std::string> reported_;
};

}  // namespace engine
