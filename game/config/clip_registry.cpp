#include "game/config/clip_registry.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace game {

namespace {

std::unordered_map<std::string, std::vector<engine::ClipPtr>>& Clips() {
    static std::unordered_map<std::string, std::vector<engine::ClipPtr>> clips;
    return clips;
}

}  // namespace

void ClipRegistry::Register(const std::string& name, std::vector<engine::ClipPtr> clips) {
    clips.erase(std::remove(clips.begin(), clips.end(), nullptr), clips.end());
    Clips()[name] = std::move(clips);
}

void ClipRegistry::Register(const engine::ClipPtr& clip) {
    if (clip) Register(clip->Name(), {clip});
}

const std::vector<engine::ClipPtr>& ClipRegistry::Find(const std::string& name) {
    static const std::vector<engine::ClipPtr> none;
    auto it = Clips().find(name);
    return it == Clips().end() ? none : it->second;
}

bool ClipRegistry::Contains(const std::string& name) {
    return Clips().count(name) > 0;
}

void ClipRegistry::Remove(const std::string& name) {
    Clips().erase(name);
}

}  // namespace game
