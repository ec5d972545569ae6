/*
 * Keeps clips already made in one store and promises not yet run in another. A look-up tries the
 * made clips, then runs the promise that holds the name and tries once more, so each promise runs
 * at most once.
 */
#include "game/config/clip_registry.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace game {

namespace {

// Built at first use, so it exists however early a caller registers a clip.
std::unordered_map<std::string, std::vector<engine::ClipPtr>>& Clips() {
    static std::unordered_map<std::string, std::vector<engine::ClipPtr>> clips;
    return clips;
}

struct Promised {
    std::vector<std::string> names;
    std::function<void()> make;
};

std::vector<Promised>& Promises() {
    static std::vector<Promised> promises;
    return promises;
}

std::vector<Promised>::iterator PromiseOf(const std::string& name) {
    auto& promises = Promises();
    return std::find_if(promises.begin(), promises.end(), [&](const Promised& promised) {
        return std::find(promised.names.begin(), promised.names.end(), name) != promised.names.end();
    });
}

}  // namespace

void ClipRegistry::Promise(std::vector<std::string> names, std::function<void()> make) {
    // A promise without a function is dropped, and its names stay unknown.
    if (make) Promises().push_back({std::move(names), std::move(make)});
}

void ClipRegistry::Register(const std::string& name, std::vector<engine::ClipPtr> clips) {
    // A list of nothing but nulls still leaves an entry, which holds no clips.
    clips.erase(std::remove(clips.begin(), clips.end(), nullptr), clips.end());
    Clips()[name] = std::move(clips);
}

void ClipRegistry::Register(const engine::ClipPtr& clip) {
    if (clip) Register(clip->Name(), {clip});
}

const std::vector<engine::ClipPtr>& ClipRegistry::Find(const std::string& name) {
    // Static because the result is returned by reference and must outlive the call.
    static const std::vector<engine::ClipPtr> none;
    auto it = Clips().find(name);
    if (it != Clips().end()) return it->second;
    if (auto promised = PromiseOf(name); promised != Promises().end()) {
        // Out of the list first: what it makes may look names up again.
        std::function<void()> make = std::move(promised->make);
        Promises().erase(promised);
        make();
        it = Clips().find(name);
        if (it != Clips().end()) return it->second;
    }
    return none;
}

bool ClipRegistry::Contains(const std::string& name) {
    // Answers for promised names without making their clips.
    return Clips().count(name) > 0 || PromiseOf(name) != Promises().end();
}

void ClipRegistry::Remove(const std::string& name) {
    Clips().erase(name);
    // The name leaves its promise too, or a later look-up would run it for a removed name. The
    // promise's other names keep working.
    for (Promised& promised : Promises())
        promised.names.erase(std::remove(promised.names.begin(), promised.names.end(), name),
                             promised.names.end());
}

}  // namespace game
