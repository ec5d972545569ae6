// Designer-edited configuration assets: JSON files in the shipped resources folder "_Configuration",
// one per asset type (named by the file's "type"; file names do not matter). Each asset is loaded on
// first use and stays loaded for the rest of the run.
#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/vec.h"
#include "engine/world/font_asset.h"
#include "engine/world/material.h"
#include "game/config/animation_curve.h"
#include "game/config/asset_ref.h"
#include "game/core/gui_screen_type.h"
#include "game/core/vector2_int.h"

namespace game {

struct GameConfiguration;

// A configuration file is missing, unreadable or holds a value the game cannot use. The message
// names the file and the field.
class ConfigurationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads the fields of one asset from its JSON object. A missing key keeps the field's default; a
// value of the wrong kind, out of its range, or a key the asset does not have is an error.
class ConfigReader {
public:
    ConfigReader(const nlohmann::json& object, std::string file, std::string path = {});

    void Int(const char* key, int& out);
    void Int(const char* key, int& out, int min, int max);
    void Float(const char* key, float& out);
    void Bool(const char* key, bool& out);
    void String(const char* key, std::string& out);
    void Vec2(const char* key, engine::Vec2& out);
    // [x, y]; each at least `min`.
    void Ints2(const char* key, Vector2Int& out, int min);
    // A list of ints; at least `minCount` entries.
    void IntList(const char* key, std::vector<int>& out, size_t minCount = 0);
    void Curve(const char* key, AnimationCurve& out);
    void Template(const char* key, TemplateRef& out);
    void TemplateList(const char* key, std::vector<TemplateRef>& out);
    void Sprite(const char* key, SpriteRef& out);
    void ClipList(const char* key, std::vector<AudioClipRef>& out);
    void ScreenType(const char* key, GUIScreenType& out);
    // A material given as {"name": ..., "color": "#RRGGBB" or "#RRGGBBAA"}, registered in the material
    // library; a plain name refers to a material registered before.
    void Material(const char* key, std::shared_ptr<engine::Material>& out);
    void MaterialList(const char* key, std::vector<std::shared_ptr<engine::Material>>& out,
                      size_t minCount = 0);
    // A list of colours "#RRGGBB" or "#RRGGBBAA"; null entries stay unset (the reader's default).
    void ColorList(const char* key, std::vector<std::optional<engine::Color>>& out);
    // {"name": ..., "fileName": "DejaVuSans-Bold.ttf", "bold": true}, registered in the font library.
    void Font(const char* key, std::shared_ptr<engine::FontAsset>& out);

    // The value under a key this asset reads itself (marks the key as known), or nullptr.
    const nlohmann::json* Raw(const char* key);
    // An error about `field` (a key, or a key with an index) of this object.
    [[noreturn]] void Fail(const std::string& field, const std::string& problem) const;
    const std::string& File() const { return file_; }
    std::string PathOf(const std::string& field) const { return path_.empty() ? field : path_ + "." + field; }
    // Refuses keys no field has read ("type" and "name" are always allowed).
    void Finish() const;

private:
    // The name under a key: nothing when the key is missing, empty for null; `what` names the kind.
    std::optional<std::string> NameOrNull(const char* key, const char* what);
    std::shared_ptr<engine::Material> MaterialValue(const nlohmann::json& value, const std::string& field);

    const nlohmann::json& object_;
    std::string file_;
    std::string path_;
    std::set<std::string> known_;
};

class Configuration {
public:
    virtual ~Configuration() = default;

    // The first asset of type T in "_Configuration" (files in name order), or nullptr when there is
    // none. A file that is not valid JSON, or a broken asset of type T, throws ConfigurationError.
    template <class T>
    static std::unique_ptr<T> Load() {
        auto found = FindAsset("_Configuration", T::kTypeName, {});
        if (!found) return nullptr;
        return ReadAsset<T>(found->object, found->file);
    }

    // An asset of type T read from its file's object; throws ConfigurationError naming `file` and
    // the field.
    template <class T>
    static std::unique_ptr<T> ReadAsset(const nlohmann::json& object, const std::string& file) {
        auto asset = std::make_unique<T>();
        ConfigReader reader(object, file);
        asset->Read(reader);
        reader.Finish();
        return asset;
    }

    // The object one asset file's text holds; throws ConfigurationError naming `file` when the text is
    // not JSON, not an object, or has no text "type".
    static nlohmann::json ParseAssetText(std::string_view text, const std::string& file);

    // Forgets every loaded asset (tests; a run never needs it).
    static void ForgetAll();

    struct FoundAsset {
        nlohmann::json object;
        std::string file;
    };
    // The first file in the resources folder whose "type" is `type` (and "name" is `name`, when
    // given), or nullopt.
    static std::optional<FoundAsset> FindAsset(const std::string& folder, const std::string& type,
                                               const std::optional<std::string>& name);
};

// The shipped assets of the five types a scene plays by, each loaded on first use; throws
// ConfigurationError when one is missing or broken. The scene installer hands them to the scene's
// context, where the game reads them.
GameConfiguration LoadedConfiguration();

// The class-wide `instance()` of one asset type, loaded on first use.
template <class T>
class ConfigurationAsset : public Configuration {
public:
    // Throws ConfigurationError when the asset is missing or broken; the next call tries again.
    static T& instance() {
        if (!_instance) {
            _instance = Configuration::Load<T>();
            if (!_instance)
                throw ConfigurationError("configuration: no asset of type " + std::string(T::kTypeName) +
                                         " in the resources folder _Configuration");
        }
        return *_instance;
    }
    static bool IsLoaded() { return _instance != nullptr; }
    // Puts an asset in place of the loaded one (tests build their own). A loaded one is overwritten
    // where it is, so a scene that was handed it reads the new one.
    static T& SetInstance(std::unique_ptr<T> asset) {
        if (_instance)
            *_instance = std::move(*asset);
        else
            _instance = std::move(asset);
        return *_instance;
    }
    static void Forget() { _instance.reset(); }

private:
    static inline std::unique_ptr<T> _instance;
};

}  // namespace game
