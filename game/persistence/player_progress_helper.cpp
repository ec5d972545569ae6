#include "game/persistence/player_progress_helper.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/log.h"
#include "engine/storage/data_directory.h"
#include "engine/storage/file_io.h"
#include "engine/storage/json.h"
#include "game/persistence/encryptor.h"

namespace game {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

constexpr const char* kSaveFileName = "vexpp";

// --- writing ---------------------------------------------------------------------------------------

ordered_json AssetName(const std::string* name) {
    return name ? ordered_json(*name) : ordered_json(nullptr);
}

ordered_json MaterialJson(const std::shared_ptr<engine::Material>& material) {
    return AssetName(material ? &material->name : nullptr);
}

ordered_json FontJson(const std::shared_ptr<engine::FontAsset>& font) {
    return AssetName(font ? &font->name : nullptr);
}

ordered_json NodeDataJson(const NodeData& d) {
    ordered_json j = ordered_json::object();
    j["NodeType"] = d.NodeType;
    j["NodeMeshMaterial"] = MaterialJson(d.NodeMeshMaterial);
    ordered_json color = ordered_json::object();
    color["r"] = engine::ShortestFloat(d.NodeColor.r);
    color["g"] = engine::ShortestFloat(d.NodeColor.g);
    color["b"] = engine::ShortestFloat(d.NodeColor.b);
    color["a"] = engine::ShortestFloat(d.NodeColor.a);
    j["NodeColor"] = std::move(color);
    j["FontAsset"] = FontJson(d.FontAsset);
    j["FontSize"] = engine::ShortestFloat(d.FontSize);
    j["FontPosY"] = engine::ShortestFloat(d.FontPosY);
    j["MergePartcileMat"] = MaterialJson(d.MergePartcileMat);
    j["TrailMaterial"] = MaterialJson(d.TrailMaterial);
    j["NodeText"] = d.NodeText;
    return j;
}

ordered_json LevelProgressJson(const LevelProgress& p) {
    ordered_json j = ordered_json::object();
    j["LevelSize"] = p.LevelSize;
    j["Nodes"] = p.Nodes;
    j["ExtraMoves"] = p.ExtraMoves;
    j["CurrentScore"] = p.CurrentScore;
    ordered_json nodes = ordered_json::array();
    for (const auto& d : p.NodesData) nodes.push_back(NodeDataJson(d));
    j["NodesData"] = std::move(nodes);
    j["PossibleNodes"] = p.PossibleNodes;
    j["MonitoredNumbers"] = p.MonitoredNumbers;
    return j;
}

ordered_json PlayerProgressJson(const PlayerProgress& p) {
    ordered_json j = ordered_json::object();
    j["Level"] = p.Level;
    j["globalLevelDoneCount"] = p.globalLevelDoneCount;
    j["tutorialDone"] = p.tutorialDone;
    j["coins"] = p.coins;
    j["musicOn"] = p.musicOn;
    j["sfxOn"] = p.sfxOn;
    j["hapticOn"] = p.hapticOn;
    j["appQuitTime"] = p.appQuitTime;
    j["PlayerLevel"] = p.PlayerLevel;
    j["CurrentExp"] = p.CurrentExp;
    j["level4x4Unlocked"] = p.level4x4Unlocked;
    j["finishedTutorials"] = p.finishedTutorials;
    j["antiResurection"] = p.antiResurection;
    j["levelSaved"] = p.levelSaved;
    j["levelProgress"] = p.levelProgress ? LevelProgressJson(*p.levelProgress) : ordered_json(nullptr);
    j["BestScore"] = p.BestScore;
    j["showNewBestScoreOnce"] = p.showNewBestScoreOnce;
    return j;
}

// --- reading: a field of the wrong type keeps its default, the rest of the record is kept -----------

class FieldReader {
public:
    FieldReader(const json& object, std::string path) : object_(object), path_(std::move(path)) {}

    // The value under key, or nullptr when it is missing.
    const json* Get(const char* key) const {
        auto it = object_.find(key);
        return it == object_.end() ? nullptr : &*it;
    }
    std::string PathOf(const char* key) const { return path_.empty() ? key : path_ + "." + key; }
    void WrongType(const char* key) const {
        engine::Log::Line("save file: " + PathOf(key) + " has the wrong type; it reads as its default");
    }

    // The game counts on from these (levels, scores, experience, moves); one near the int32 limit
    // would overflow at the next step, so only counts play can reach are kept.
    void Int32(const char* key, std::int32_t& out) const {
        constexpr std::int64_t kMaxCount = 1'000'000'000;
        if (const json* v = Get(key)) {
            auto n = AsInt64(*v);
            if (!n)
                WrongType(key);
            else if (*n < -kMaxCount || *n > kMaxCount)
                engine::Log::Line("save file: " + PathOf(key) + " is beyond " + std::to_string(kMaxCount) +
                                  " either way; it reads as its default");
            else
                out = static_cast<std::int32_t>(*n);
        }
    }
    void Int64(const char* key, std::int64_t& out) const {
        if (const json* v = Get(key)) {
            if (auto n = AsInt64(*v))
                out = *n;
            else
                WrongType(key);
        }
    }
    void Bool(const char* key, bool& out) const {
        if (const json* v = Get(key)) {
            if (v->is_boolean())
                out = v->get<bool>();
            else
                WrongType(key);
        }
    }
    void Double(const char* key, double& out) const {
        if (const json* v = Get(key)) {
            if (v->is_number())
                out = v->get<double>();
            else
                WrongType(key);
        }
    }
    // A number past the float range would read as infinity, which JSON cannot hold: the next save
    // would write null and the start after it would lose the field.
    void Float(const char* key, float& out) const {
        if (const json* v = Get(key)) {
            if (v->is_number() && FitsFloat(v->get<double>()))
                out = static_cast<float>(v->get<double>());
            else
                WrongType(key);
        }
    }
    void String(const char* key, std::string& out) const {
        if (const json* v = Get(key)) {
            if (v->is_string())
                out = v->get<std::string>();
            else if (v->is_null())
                out.clear();
            else
                WrongType(key);
        }
    }
    void Int64List(const char* key, std::vector<std::int64_t>& out) const {
        const json* v = Get(key);
        if (!v) return;
        std::vector<std::int64_t> values;
        bool ok = v->is_array();
        if (ok)
            for (const auto& e : *v) {
                auto n = AsInt64(e);
                if (!n) {
                    ok = false;
                    break;
                }
                values.push_back(*n);
            }
        if (ok)
            out = std::move(values);
        else
            WrongType(key);
    }
    // An asset is stored by name; a name that no longer resolves reads as none.
    template <class Asset>
    void AssetByName(const char* key, std::shared_ptr<Asset>& out,
                     std::shared_ptr<Asset> (*find)(std::string_view)) const {
        const json* v = Get(key);
        if (!v) return;
        if (v->is_string())
            out = find(v->get<std::string>());
        else if (v->is_null())
            out = nullptr;
        else
            WrongType(key);
    }
    void Color(const char* key, engine::Color& out) const {
        const json* v = Get(key);
        if (!v) return;
        if (!v->is_object()) {
            WrongType(key);
            return;
        }
        FieldReader channels(*v, PathOf(key));
        channels.Float("r", out.r);
        channels.Float("g", out.g);
        channels.Float("b", out.b);
        channels.Float("a", out.a);
    }

private:
    // Below 2^128 - 2^103 a double rounds to a finite float (FLT_MAX at most); from there on, to
    // infinity. The shortest text of FLT_MAX reads back a little above it, so FLT_MAX is no bound.
    static bool FitsFloat(double d) { return std::fabs(d) < std::ldexp(1.0, 128) - std::ldexp(1.0, 103); }
    static std::optional<std::int64_t> AsInt64(const json& v) {
        if (v.is_number_integer() && !v.is_number_unsigned()) return v.get<std::int64_t>();
        if (v.is_number_unsigned() && v.get<std::uint64_t>() <= std::numeric_limits<std::int64_t>::max())
            return static_cast<std::int64_t>(v.get<std::uint64_t>());
        return std::nullopt;
    }

    const json& object_;
    std::string path_;
};

NodeData ReadNodeData(const json& object, const std::string& path) {
    NodeData d;
    FieldReader r(object, path);
    r.Int64("NodeType", d.NodeType);
    r.AssetByName("NodeMeshMaterial", d.NodeMeshMaterial, &engine::MaterialLibrary::Find);
    r.Color("NodeColor", d.NodeColor);
    r.AssetByName("FontAsset", d.FontAsset, &engine::FontLibrary::Find);
    r.Float("FontSize", d.FontSize);
    r.Float("FontPosY", d.FontPosY);
    r.AssetByName("MergePartcileMat", d.MergePartcileMat, &engine::MaterialLibrary::Find);
    r.AssetByName("TrailMaterial", d.TrailMaterial, &engine::MaterialLibrary::Find);
    r.String("NodeText", d.NodeText);
    return d;
}

LevelProgress ReadLevelProgress(const json& object, const std::string& path) {
    LevelProgress p;
    FieldReader r(object, path);
    r.Int32("LevelSize", p.LevelSize);
    r.Int64List("Nodes", p.Nodes);
    r.Int32("ExtraMoves", p.ExtraMoves);
    r.Int32("CurrentScore", p.CurrentScore);
    if (const json* list = r.Get("NodesData")) {
        bool ok = list->is_array();
        std::vector<NodeData> table;
        for (size_t i = 0; ok && i < list->size(); ++i) {
            const json& e = (*list)[i];
            if (!e.is_object())
                ok = false;
            else
                table.push_back(ReadNodeData(e, r.PathOf("NodesData") + "[" + std::to_string(i) + "]"));
        }
        if (ok)
            p.NodesData = std::move(table);
        else
            r.WrongType("NodesData");
    }
    r.Int64List("PossibleNodes", p.PossibleNodes);
    r.Int64List("MonitoredNumbers", p.MonitoredNumbers);
    return p;
}

PlayerProgress ReadPlayerProgressObject(const json& object) {
    PlayerProgress p;
    FieldReader r(object, "");
    r.Int32("Level", p.Level);
    r.Int32("globalLevelDoneCount", p.globalLevelDoneCount);
    r.Bool("tutorialDone", p.tutorialDone);
    r.Int32("coins", p.coins);
    r.Bool("musicOn", p.musicOn);
    r.Bool("sfxOn", p.sfxOn);
    r.Bool("hapticOn", p.hapticOn);
    r.Double("appQuitTime", p.appQuitTime);
    r.Int32("PlayerLevel", p.PlayerLevel);
    r.Int32("CurrentExp", p.CurrentExp);
    r.Bool("level4x4Unlocked", p.level4x4Unlocked);
    r.Int32("finishedTutorials", p.finishedTutorials);
    r.Bool("antiResurection", p.antiResurection);
    r.Bool("levelSaved", p.levelSaved);
    if (const json* v = r.Get("levelProgress")) {
        if (v->is_object()) {
            // An object of defaults and null both say "no snapshot".
            LevelProgress snapshot = ReadLevelProgress(*v, "levelProgress");
            if (!snapshot.IsEmpty()) p.levelProgress = std::move(snapshot);
        } else if (!v->is_null()) {
            r.WrongType("levelProgress");
        }
    }
    r.Int32("BestScore", p.BestScore);
    r.Bool("showNewBestScoreOnce", p.showNewBestScoreOnce);
    return p;
}

// Keeps an unreadable save beside the new one, so nothing the player had is lost to a bad file.
void KeepAside(const std::filesystem::path& file, const std::string& reason) {
    std::filesystem::path bad = file;
    bad += ".bad";
    std::error_code error;
    std::filesystem::rename(file, bad, error);
    engine::Log::Line(
        "save file: " + file.string() + " " + reason + "; starting a fresh record" +
        (error ? " (could not keep it as " + bad.filename().string() + ": " + error.message() + ")"
               : ", the old file is kept as " + bad.filename().string()));
}

}  // namespace

std::filesystem::path PlayerProgressHelper::SaveFilePath() {
    return engine::DataDirectory::File(kSaveFileName);
}

std::string PlayerProgressHelper::ToJsonText(const PlayerProgress& record) {
    return engine::JsonDump(PlayerProgressJson(record));
}

std::optional<PlayerProgress> PlayerProgressHelper::FromJsonText(std::string_view text) {
    auto parsed = engine::ParseJson(text);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    return ReadPlayerProgressObject(*parsed);
}

std::optional<PlayerProgress> PlayerProgressHelper::FromFileContent(std::string_view bytes) {
    const std::string text = Encryptor::DecryptBase64(bytes);
    if (text.empty()) return std::nullopt;
    return FromJsonText(text);
}

PlayerProgress PlayerProgressHelper::ReadPlayerProgress() {
    const auto path = SaveFilePath();
    std::error_code error;
    if (std::filesystem::exists(path, error)) {
        auto bytes = engine::ReadFile(path);
        if (bytes)
            if (auto record = FromFileContent(*bytes)) return *record;
        const char* reason = !bytes                                     ? "cannot be read"
                             : bytes->empty()                           ? "is empty"
                             : Encryptor::DecryptBase64(*bytes).empty() ? "is not Base64 text"
                                                                        : "does not hold a JSON record";
        KeepAside(path, reason);
    }
    PlayerProgress fresh;
    SavePlayerProgress(fresh);
    return fresh;
}

bool PlayerProgressHelper::SavePlayerProgress(const PlayerProgress& record) {
    return engine::WriteFileAtomic(SaveFilePath(), Encryptor::EncryptBase64(ToJsonText(record)));
}

}  // namespace game
