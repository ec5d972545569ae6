/*
 * Turns JSON asset files into typed settings and stops at the first problem with an error that
 * names the file and the field. FindAsset walks a folder, ParseAssetText checks the shape of each
 * text, and the asset then pulls its fields through a ConfigReader. The field methods fetch values
 * through Raw, which records the key, so Finish has to run after the last read to tell unknown
 * keys from known ones. Objects inside a field get a reader of their own with a longer path.
 * LoadedConfiguration gathers the loaded assets for a scene.
 */
#include "game/config/configuration.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "engine/storage/json.h"
#include "engine/storage/resources.h"
#include "game/config/assets_configuration.h"
#include "game/config/audio_configuration.h"
#include "game/config/editor_configuration.h"
#include "game/config/gameplay_configuration.h"
#include "game/config/gui_configuration.h"
#include "game/config/levels_configuration.h"
#include "game/core/game_context.h"

namespace game {
namespace {

using nlohmann::json;

std::string Quoted(const std::string& s) {
    return "\"" + s + "\"";
}

std::string Indexed(const char* key, size_t i) {
    return std::string(key) + "[" + std::to_string(i) + "]";
}

// "#RRGGBB" or "#RRGGBBAA".
std::optional<engine::Color> ParseHexColor(const std::string& text) {
    // Seven characters give three channels and nine give four, so the loop below never meets half
    // a pair.
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
    // Alpha starts at 255, so a colour without it is opaque: "#FF8000" becomes 255, 128, 0, 255.
    unsigned channels[4] = {0, 0, 0, 255};
    for (size_t c = 0; c * 2 + 1 < text.size(); ++c) {
        unsigned v = 0;
        for (size_t k = 1 + c * 2; k < 3 + c * 2; ++k) {
            const char ch = text[k];
            // The earlier digit moves up by four bits before the next is added: "80" gives 8, then
            // 8 * 16 + 0 = 128.
            v <<= 4;
            if (ch >= '0' && ch <= '9')
                v |= static_cast<unsigned>(ch - '0');
            else if (ch >= 'a' && ch <= 'f')
                v |= static_cast<unsigned>(ch - 'a' + 10);
            else if (ch >= 'A' && ch <= 'F')
                v |= static_cast<unsigned>(ch - 'A' + 10);
            else
                return std::nullopt;
        }
        channels[c] = v;
    }
    return engine::Color(channels[0] / 255.f, channels[1] / 255.f, channels[2] / 255.f, channels[3] / 255.f);
}

// The test is made in 64 bits before a caller narrows the value, so 3000000000 is refused instead
// of wrapping into some other int.
bool FitsInt(const json& v, std::int64_t min = INT32_MIN) {
    auto n = engine::JsonInt64(v);
    return n && *n >= min && *n <= std::numeric_limits<int>::max();
}

// No asset nests more than three levels. Text nested far deeper is broken, and a message that shows
// such a value would recurse once per level (a crash past some thousands).
constexpr size_t kMaxNesting = 16;

// Whether arrays and objects nest more than `limit` levels in `root`; found without recursion.
bool NestedDeeperThan(const json& root, size_t limit) {
    // The explicit stack keeps very deep input from exhausting the call stack. The root counts as
    // level 1 and plain values add no level: with a limit of 2, [[1]] passes and [[[]]] does not.
    std::vector<std::pair<const json*, size_t>> pending{{&root, 1}};
    while (!pending.empty()) {
        const auto [value, depth] = pending.back();
        pending.pop_back();
        if (!value->is_structured()) continue;
        if (depth > limit) return true;
        for (const auto& e : *value) pending.push_back({&e, depth + 1});
    }
    return false;
}

// Both kinds of slash are refused on every platform, and so is ".." anywhere in the name, which
// means "a..b.ttf" fails too. An embedded NUL would end the name early in C file functions.
bool IsPlainFileName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos && name.find('\0') == std::string::npos;
}

}  // namespace

// The reader keeps a reference to the object, not a copy, so the JSON must outlive it. The file
// and path are only used to word errors.
ConfigReader::ConfigReader(const json& object, std::string file, std::string path)
    : object_(object), file_(std::move(file)), path_(std::move(path)) {}

// PathOf puts the enclosing path in front, so a bad time in the third key of a field "fade" is
// reported as "fade[2].time".
void ConfigReader::Fail(const std::string& field, const std::string& problem) const {
    throw ConfigurationError("configuration: " + file_ + ": field " + Quoted(PathOf(field)) + ": " + problem);
}

const json* ConfigReader::Raw(const char* key) {
    // The key is recorded even when it is absent. A field read without passing through here would
    // be reported by Finish as unknown. The result is nullptr only for a missing key; an explicit
    // JSON null comes back as a pointer to a null value, and several callers treat the two
    // differently.
    known_.insert(key);
    auto it = object_.find(key);
    return it == object_.end() ? nullptr : &*it;
}

// Catches misspelled keys, which would otherwise leave a default in place without notice. "type"
// and "name" are exempt because FindAsset may look at them without a reader.
void ConfigReader::Finish() const {
    for (auto it = object_.begin(); it != object_.end(); ++it)
        if (it.key() != "type" && it.key() != "name" && !known_.count(it.key()))
            Fail(it.key(), "this asset has no such field");
}

void ConfigReader::Int(const char* key, int& out) {
    Int(key, out, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

void ConfigReader::Int(const char* key, int& out, int min, int max) {
    const json* v = Raw(key);
    if (!v) return;
    // The full int range stands for "no limit", which only changes the wording of the error.
    const bool ranged = min != std::numeric_limits<int>::min() || max != std::numeric_limits<int>::max();
    const std::string expected = ranged
                                     ? "an integer from " + std::to_string(min) + " to " + std::to_string(max)
                                     : std::string("an integer");
    // FitsInt has to come first: get on a value that is not a number would throw the JSON
    // library's own error, without the file and field.
    if (!FitsInt(*v) || v->get<std::int64_t>() < min || v->get<std::int64_t>() > max)
        Fail(key, "expected " + expected + ", found " + v->dump());
    out = v->get<int>();
}

void ConfigReader::Float(const char* key, float& out) {
    const json* v = Raw(key);
    if (!v) return;
    const std::optional<float> f = engine::JsonFloat(*v);
    if (!f) Fail(key, "expected a number, found " + v->dump());
    out = *f;
}

void ConfigReader::Bool(const char* key, bool& out) {
    const json* v = Raw(key);
    if (!v) return;
    if (!v->is_boolean()) Fail(key, "expected true or false, found " + v->dump());
    out = v->get<bool>();
}

void ConfigReader::String(const char* key, std::string& out) {
    const json* v = Raw(key);
    if (!v) return;
    if (!v->is_string()) Fail(key, "expected a text, found " + v->dump());
    out = v->get<std::string>();
}

void ConfigReader::Vec2(const char* key, engine::Vec2& out) {
    const json* v = Raw(key);
    if (!v) return;
    // The array and size tests guard the indexing, since reading past the end of a const JSON
    // array is undefined.
    if (!v->is_array() || v->size() != 2 || !(*v)[0].is_number() || !(*v)[1].is_number())
        Fail(key, "expected two numbers [x, y], found " + v->dump());
    out = {(*v)[0].get<float>(), (*v)[1].get<float>()};
    // A number such as 1e300 is valid JSON but too large for a float, so finiteness is tested
    // after the conversion.
    if (!std::isfinite(out.x) || !std::isfinite(out.y))
        Fail(key, "expected two numbers [x, y], found " + v->dump());
}

void ConfigReader::Ints2(const char* key, Vector2Int& out, int min) {
    const json* v = Raw(key);
    if (!v) return;
    auto ok = [&](const json& e) { return FitsInt(e, min); };
    if (!v->is_array() || v->size() != 2 || !ok((*v)[0]) || !ok((*v)[1]))
        Fail(key, "expected two integers [x, y] of at least " + std::to_string(min) + ", found " + v->dump());
    out = {(*v)[0].get<int>(), (*v)[1].get<int>()};
}

void ConfigReader::IntList(const char* key, std::vector<int>& out, size_t minCount) {
    const json* v = Raw(key);
    if (!v) {
        // A missing key is fine as long as the default already in the list is long enough.
        if (out.size() < minCount)
            Fail(key, "is missing; it needs at least " + std::to_string(minCount) + " entry");
        return;
    }
    if (!v->is_array()) Fail(key, "expected a list of integers, found " + v->dump());
    // Values are collected aside and moved into `out` at the end, so a bad entry leaves the
    // caller's list as it was. The other list readers do the same.
    std::vector<int> values;
    for (size_t i = 0; i < v->size(); ++i) {
        const json& e = (*v)[i];
        if (!FitsInt(e)) Fail(Indexed(key, i), "expected an integer, found " + e.dump());
        values.push_back(e.get<int>());
    }
    if (values.size() < minCount)
        Fail(key,
             "needs at least " + std::to_string(minCount) + " entry, found " + std::to_string(values.size()));
    out = std::move(values);
}

void ConfigReader::Curve(const char* key, AnimationCurve& out) {
    const json* v = Raw(key);
    if (!v) return;
    // An explicit null clears a default curve, whereas a missing key keeps it.
    if (v->is_null()) {
        out = {};
        return;
    }
    if (!v->is_array())
        Fail(key, "expected a list of keys {\"time\", \"value\", \"inTangent\", \"outTangent\"}");
    AnimationCurve curve;
    for (size_t i = 0; i < v->size(); ++i) {
        if (!(*v)[i].is_object()) Fail(Indexed(key, i), "expected a key {\"time\", \"value\", ...}");
        // Each key gets its own reader, so an unknown field inside it is refused and errors carry
        // the key's index.
        ConfigReader k((*v)[i], file_, PathOf(Indexed(key, i)));
        Keyframe frame;
        k.Float("time", frame.time);
        k.Float("value", frame.value);
        k.Float("inTangent", frame.inTangent);
        k.Float("outTangent", frame.outTangent);
        k.Finish();
        // Equal times are accepted, which allows a step: 0, 0.5, 0.5 passes, while 0, 0.5, 0.4
        // fails at index 2.
        if (!curve.keys.empty() && frame.time < curve.keys.back().time)
            Fail(Indexed(key, i), "keys must be in ascending time");
        curve.keys.push_back(frame);
    }
    out = std::move(curve);
}

// Keeps three cases apart for Template and Sprite: nullopt leaves their default alone, an empty
// name clears the reference, and other text replaces it.
std::optional<std::string> ConfigReader::NameOrNull(const char* key, const char* what) {
    const json* v = Raw(key);
    if (!v) return std::nullopt;
    if (v->is_null()) return std::string();
    if (!v->is_string()) Fail(key, std::string("expected ") + what + " or null, found " + v->dump());
    return v->get<std::string>();
}

void ConfigReader::Template(const char* key, TemplateRef& out) {
    if (auto name = NameOrNull(key, "a template name")) out = {*name};
}

void ConfigReader::TemplateList(const char* key, std::vector<TemplateRef>& out) {
    const json* v = Raw(key);
    if (!v) return;
    if (!v->is_array()) Fail(key, "expected a list of template names, found " + v->dump());
    std::vector<TemplateRef> refs;
    for (size_t i = 0; i < v->size(); ++i) {
        const json& e = (*v)[i];
        if (!e.is_string() && !e.is_null())
            Fail(Indexed(key, i), "expected a template name, found " + e.dump());
        // A null entry stays as an empty reference instead of being dropped, so later entries keep
        // their index. Lists looked up by position, such as the tutorial templates by level,
        // depend on this.
        refs.push_back({e.is_string() ? e.get<std::string>() : std::string()});
    }
    out = std::move(refs);
}

void ConfigReader::Sprite(const char* key, SpriteRef& out) {
    if (auto name = NameOrNull(key, "an image name")) out = {*name};
}

void ConfigReader::ClipList(const char* key, std::vector<AudioClipRef>& out) {
    const json* v = Raw(key);
    if (!v) return;
    if (!v->is_array()) Fail(key, "expected a list of clip names, found " + v->dump());
    std::vector<AudioClipRef> clips;
    for (size_t i = 0; i < v->size(); ++i) {
        const json& e = (*v)[i];
        // Unlike template lists, a clip list takes neither null nor an empty name, so each entry
        // names something.
        if (!e.is_string() || e.get<std::string>().empty())
            Fail(Indexed(key, i), "expected a clip name, found " + e.dump());
        clips.push_back({e.get<std::string>()});
    }
    out = std::move(clips);
}

void ConfigReader::ScreenType(const char* key, GUIScreenType& out) {
    const json* v = Raw(key);
    if (!v) return;
    std::optional<GUIScreenType> type;
    if (v->is_string()) type = GUIScreenTypeFromName(v->get<std::string>());
    // A value that is not text and a name that matches no screen type both leave `type` unset and
    // share this error.
    if (!type) Fail(key, "expected a screen type name (such as \"GameplayWhite\"), found " + v->dump());
    out = *type;
}

std::shared_ptr<engine::Material> ConfigReader::MaterialValue(const json& v, const std::string& field) {
    if (v.is_null()) return nullptr;
    if (v.is_string()) {
        // A plain name only finds a material registered earlier, so the order in which fields and
        // assets are read matters: the full definition has to come before any reference to it.
        auto material = engine::MaterialLibrary::Find(v.get<std::string>());
        if (!material) Fail(field, "no material named " + v.dump() + " is defined");
        return material;
    }
    if (!v.is_object())
        Fail(field, "expected a material {\"name\", \"color\"} or a material name, found " + v.dump());
    ConfigReader m(v, file_, PathOf(field));
    std::string name, colorText;
    m.String("name", name);
    m.String("color", colorText);
    m.Finish();
    // The local reader reports this, so the path points inside the material, as in
    // "materialsForNodes[1].name".
    if (name.empty()) m.Fail("name", "a material needs a name");
    auto color = ParseHexColor(colorText);
    if (!color)
        m.Fail("color", "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", found \"" + colorText + "\"");
    // Registration comes after all the checks, so a rejected definition never reaches the shared
    // library.
    return engine::MaterialLibrary::Register(name, *color);
}

void ConfigReader::Material(const char* key, std::shared_ptr<engine::Material>& out) {
    if (const json* v = Raw(key)) out = MaterialValue(*v, key);
}

void ConfigReader::MaterialList(const char* key, std::vector<std::shared_ptr<engine::Material>>& out,
                                size_t minCount) {
    const json* v = Raw(key);
    if (!v) {
        if (out.size() < minCount)
            Fail(key, "is missing; it needs at least " + std::to_string(minCount) + " material");
        return;
    }
    if (!v->is_array()) Fail(key, "expected a list of materials, found " + v->dump());
    std::vector<std::shared_ptr<engine::Material>> materials;
    for (size_t i = 0; i < v->size(); ++i) {
        auto material = MaterialValue((*v)[i], Indexed(key, i));
        // MaterialValue turns null into nullptr, which suits a single optional field; in a list it
        // is refused, so users of the list need not test its entries.
        if (!material) Fail(Indexed(key, i), "expected a material, found null");
        materials.push_back(std::move(material));
    }
    if (materials.size() < minCount)
        Fail(key, "needs at least " + std::to_string(minCount) + " material, found " +
                      std::to_string(materials.size()));
    out = std::move(materials);
}

void ConfigReader::ColorList(const char* key, std::vector<std::optional<engine::Color>>& out) {
    const json* v = Raw(key);
    if (!v) return;
    if (!v->is_array()) Fail(key, "expected a list of colours \"#RRGGBB\", found " + v->dump());
    std::vector<std::optional<engine::Color>> colors;
    for (size_t i = 0; i < v->size(); ++i) {
        const json& e = (*v)[i];
        std::optional<engine::Color> color;
        // Null is tested before parsing because a malformed colour also yields nullopt. Only a
        // real null may stay unset, and it keeps its place so that the following colours do not
        // shift.
        if (!e.is_null()) {
            color = e.is_string() ? ParseHexColor(e.get<std::string>()) : std::nullopt;
            if (!color)
                Fail(Indexed(key, i),
                     "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\" or null, found " + e.dump());
        }
        colors.push_back(color);
    }
    out = std::move(colors);
}

void ConfigReader::Font(const char* key, std::shared_ptr<engine::FontAsset>& out) {
    const json* v = Raw(key);
    if (!v) return;
    if (v->is_null()) {
        out = nullptr;
        return;
    }
    if (!v->is_object()) Fail(key, "expected a font {\"name\", \"fileName\", \"bold\"}, found " + v->dump());
    ConfigReader f(*v, file_, PathOf(key));
    // The file name has a default, so only "name" is required; it is the name the font is
    // registered under.
    std::string name, fileName = "DejaVuSans.ttf";
    bool bold = false;
    f.String("name", name);
    f.String("fileName", fileName);
    f.Bool("bold", bold);
    f.Finish();
    if (name.empty()) f.Fail("name", "a font needs a name");
    if (!IsPlainFileName(fileName))
        f.Fail("fileName", "expected a plain font file name, found \"" + fileName + "\"");
    out = engine::FontLibrary::Register(name, fileName, bold);
}

// --- finding assets ----------------------------------------------------------------------------------

std::optional<Configuration::FoundAsset> Configuration::FindAsset(const std::string& folder,
                                                                  const std::string& type,
                                                                  const std::optional<std::string>& name) {
    // Files are parsed one by one until one matches, so a malformed file met on the way throws
    // whatever type is wanted, while those after the match are not parsed.
    for (auto& file : engine::Resources::ReadFolder(folder)) {
        const std::string shown = file.path.string();
        json parsed = ParseAssetText(file.text, shown);
        // ParseAssetText has already made sure that "type" exists and is text, so this lookup
        // cannot fail.
        if (parsed["type"].get<std::string>() != type) continue;
        if (name) {
            // When a name is asked for, an asset without a text name is passed over rather than
            // treated as an error.
            auto n = parsed.find("name");
            if (n == parsed.end() || !n->is_string() || n->get<std::string>() != *name) continue;
        }
        return FoundAsset{std::move(parsed), shown};
    }
    return std::nullopt;
}

json Configuration::ParseAssetText(std::string_view text, const std::string& file) {
    std::string error;
    auto parsed = engine::ParseJson(text, &error);
    if (!parsed) throw ConfigurationError("configuration: " + file + ": not valid JSON: " + error);
    if (!parsed->is_object()) throw ConfigurationError("configuration: " + file + ": expected a JSON object");
    auto t = parsed->find("type");
    if (t == parsed->end() || !t->is_string())
        throw ConfigurationError("configuration: " + file +
                                 ": field \"type\": expected the asset type's name");
    // Depth is measured from each top-level field, so the error can name the field at fault. It
    // has to happen before any reader runs, because their messages dump values recursively.
    for (auto it = parsed->begin(); it != parsed->end(); ++it)
        if (NestedDeeperThan(*it, kMaxNesting))
            throw ConfigurationError("configuration: " + file + ": field " + Quoted(it.key()) +
                                     ": lists and objects nested deeper than " + std::to_string(kMaxNesting) +
                                     " levels");
    // The move is spelled out because the object sits inside an optional; returning it plainly
    // would copy the whole tree.
    return std::move(*parsed);
}

// The pointers refer to the class-wide instances and own nothing. They stay valid through
// SetInstance, which overwrites a loaded asset in place, but not through Forget. The first asset
// that is missing or broken throws, and those loaded before it stay loaded.
GameConfiguration LoadedConfiguration() {
    GameConfiguration loaded;
    loaded.gameplay = &GameplayConfiguration::instance();
    loaded.assets = &AssetsConfiguration::instance();
    loaded.audio = &AudioConfiguration::instance();
    loaded.gui = &GUIConfiguration::instance();
    loaded.levels = &LevelsConfiguration::instance();
    return loaded;
}

// Destroys the assets, so pointers taken from LoadedConfiguration must not be used afterwards. The
// next call to instance() reads the files again. The editor's asset is included although
// LoadedConfiguration does not load it.
void Configuration::ForgetAll() {
    GameplayConfiguration::Forget();
    AssetsConfiguration::Forget();
    AudioConfiguration::Forget();
    GUIConfiguration::Forget();
    LevelsConfiguration::Forget();
    EditorConfiguration::Forget();
}

}  // namespace game
