// Textures made on first use and kept while they are used, under a key: the least recently used are
// destroyed first once the cache holds more pixel bytes than its budget or more textures than its
// count. A texture larger than the whole budget is not kept at all. Those the last list drawn did not
// use can be dropped at once (DropUnused), for a window at rest to hold only what its picture needs.
#pragma once

#include <SDL_render.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <list>
#include <unordered_map>
#include <utility>

namespace engine {

struct CachedTexture {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;

    std::size_t Bytes() const {
        return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    }
};

template <class Key, class Hash = std::hash<Key>>
class TextureCache {
public:
    TextureCache(std::size_t byteBudget, std::size_t countBudget)
        : budget_(byteBudget), count_(countBudget) {}
    ~TextureCache() { Clear(); }
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The texture kept under the key (now the most recently used), or nullptr.
    const CachedTexture* Find(const Key& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return nullptr;
        if (it->second != entries_.begin()) entries_.splice(entries_.begin(), entries_, it->second);
        it->second->list = list_;
        return &it->second->texture;
    }

    // Whether a texture of that size would be kept.
    bool Fits(int width, int height) const {
        return CachedTexture{nullptr, width, height}.Bytes() <= budget_;
    }

    // Keeps the texture (the cache owns it from now on) and drops the least recently used others
    // until the budget holds. A texture that does not fit is destroyed at once: false.
    bool Keep(const Key& key, CachedTexture texture) {
        if (!Fits(texture.width, texture.height)) {
            SDL_DestroyTexture(texture.texture);
            return false;
        }
        Remove(key);
        entries_.push_front({key, texture, list_});
        index_.emplace(key, entries_.begin());
        bytes_ += texture.Bytes();
        while (entries_.size() > 1 && (bytes_ > budget_ || entries_.size() > count_)) DropLast();
        peakBytes_ = std::max(peakBytes_, bytes_);
        return true;
    }

    void Remove(const Key& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return;
        bytes_ -= it->second->texture.Bytes();
        SDL_DestroyTexture(it->second->texture.texture);
        entries_.erase(it->second);
        index_.erase(it);
    }

    // A new list is being drawn: what it finds or keeps counts as used by it.
    void NewList() { ++list_; }
    // Destroys every texture the last list did not use.
    void DropUnused() {
        while (!entries_.empty() && entries_.back().list != list_) DropLast();
    }

    void Clear() {
        for (auto& entry : entries_) SDL_DestroyTexture(entry.texture.texture);
        entries_.clear();
        index_.clear();
        bytes_ = 0;
    }

    std::size_t Count() const { return entries_.size(); }
    std::size_t Bytes() const { return bytes_; }
    std::size_t PeakBytes() const { return peakBytes_; }
    std::size_t Budget() const { return budget_; }

private:
    void DropLast() {
        auto& last = entries_.back();
        bytes_ -= last.texture.Bytes();
        SDL_DestroyTexture(last.texture.texture);
        index_.erase(last.key);
        entries_.pop_back();
    }

    struct Entry {
        Key key;
        CachedTexture texture;
        std::uint64_t list = 0;  // the last list that used it
    };
    using Entries = std::list<Entry>;
    std::size_t budget_;
    std::size_t count_;
    std::size_t bytes_ = 0;
    std::size_t peakBytes_ = 0;
    std::uint64_t list_ = 0;
    Entries entries_;  // most recently used first
    std::unordered_map<Key, typename Entries::iterator, Hash> index_;
};

}  // namespace engine
