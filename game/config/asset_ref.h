// References to assets that content registers by name (object templates, sprites, sound clips). The
// configuration stores the name; a name that does not resolve reads as none.
#pragma once

#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/drawing/image_library.h"
#include "game/config/clip_registry.h"

namespace game {

struct TemplateRef {
    std::string name;  // empty = none

    engine::SceneObject* Get() const {
        return name.empty() ? nullptr : engine::TemplateLibrary::Instance().Find(name);
    }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const TemplateRef&) const = default;
};

// An image of engine::ImageLibrary.
struct SpriteRef {
    std::string name;  // empty = none

    const engine::ImageData* Get() const { return name.empty() ? nullptr : engine::ImageLibrary::Find(name); }
    bool operator==(const SpriteRef&) const = default;
};

// A sound clip, or a bank of variants under one name, made by the audio side at start-up.
struct AudioClipRef {
    std::string name;

    // Empty when no clip is registered under the name.
    const std::vector<engine::ClipPtr>& Get() const { return ClipRegistry::Find(name); }
    bool operator==(const AudioClipRef&) const = default;
};

}  // namespace game
