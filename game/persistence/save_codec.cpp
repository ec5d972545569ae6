#include "game/persistence/save_codec.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/storage/json.h"
#include "engine/world/font_asset.h"
#include "engine/world/material.h"
#include "game/core/node_data.h"
#include "game/persistence/save_encoding.h"

namespace game {

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// The game counts on from the 32-bit counts (levels, scores, experience, moves); one near the int32
// limit would overflow at the next step, so only counts play can reach are kept, on reading and on
// writing alike.
struct CountRange {
    std::int64_t min, max;
};
constexpr std::int64_t kMaxCount = 1'000'000'000;
constexpr CountRange kAnyCount{-kMaxCount, kMaxCount};
// Levels, experience and piece values start at 0 and only grow: a negative one comes from an edit.
constexpr CountRange kNaturalCount{0, kMaxCount};

std::int32_t Saturated(const char* key, std::int32_t value, CountRange range) {
    const std::int64_t kept = std::clamp<std::int64_t>(value, range.min, range.max);
    if (kept != value)
        engine::Log::Warning(std::string("save file: ") + key + " " + std::to_string(value) +
                             " is saved as " + std::to_string(kept) + ", the limit the game reads back");
    return static_cast<std::int32_t>(kept);
}

}  // namespace

// --- writing ---------------------------------------------------------------------------------------

// The names of a piece value's assets, as the save file names them (none for a missing one).
struct NodeAssetNames {
    std::optional<std::string> mesh, font, particle, trail;
};

// A record as its save writes it, taken on the frame thread: its counts within the limits the reader
// keeps (what clamping them says is said there) and its assets by name. The writer thread turns it
// into text, which a save that gives way to a newer one never needs.
struct RecordToWrite {
    PlayerProgress record;               // the node data's assets left out
    std::vector<NodeAssetNames> assets;  // one for each of the snapshot's node data
};

namespace {

template <class Asset>
std::optional<std::string> NameOf(const std::shared_ptr<Asset>& asset) {
    return asset ? std::optional<std::string>(asset->name) : std::nullopt;
}

// The clamps in the order the file holds the fields, so what they say keeps its order too.
RecordToWrite ToWrite(const PlayerProgress& p) {
    RecordToWrite w{p, {}};
    PlayerProgress& r = w.record;
    r.Level = Saturated("Level", p.Level, kNaturalCount);
    r.globalLevelDoneCount = Saturated("globalLevelDoneCount", p.globalLevelDoneCount, kAnyCount);
    r.coins = Saturated("coins", p.coins, kAnyCount);
    r.PlayerLevel = Saturated("PlayerLevel", p.PlayerLevel, kNaturalCount);
    r.CurrentExp = Saturated("CurrentExp", p.CurrentExp, kNaturalCount);
    r.finishedTutorials = Saturated("finishedTutorials", p.finishedTutorials, kAnyCount);
    if (r.levelProgress) {
        LevelProgress& level = *r.levelProgress;
        level.LevelSize = Saturated("LevelSize", level.LevelSize, kAnyCount);
        level.ExtraMoves = Saturated("ExtraMoves", level.ExtraMoves, kAnyCount);
        level.CurrentScore = Saturated("CurrentScore", level.CurrentScore, kAnyCount);
        w.assets.reserve(level.NodesData.size());
        for (NodeData& d : level.NodesData) {
            w.assets.push_back({NameOf(d.NodeMeshMaterial), NameOf(d.FontAsset), NameOf(d.MergePartcileMat),
                                NameOf(d.TrailMaterial)});
            d.NodeMeshMaterial.reset();
            d.FontAsset.reset();
            d.MergePartcileMat.reset();
            d.TrailMaterial.reset();
        }
    }
    r.BestScore = Saturated("BestScore", p.BestScore, kAnyCount);
    return w;
}

ordered_json AssetName(const std::optional<std::string>& name) {
    return name ? ordered_json(*name) : ordered_json(nullptr);
}

ordered_json NodeDataJson(const NodeData& d, const NodeAssetNames& assets) {
    ordered_json j = ordered_json::object();
    j["NodeType"] = d.NodeType;
    j["NodeMeshMaterial"] = AssetName(assets.mesh);
    ordered_json color = ordered_json::object();
    color["r"] = engine::ShortestFloat(d.NodeColor.r);
    color["g"] = engine::ShortestFloat(d.NodeColor.g);
    color["b"] = engine::ShortestFloat(d.NodeColor.b);
    color["a"] = engine::ShortestFloat(d.NodeColor.a);
    j["NodeColor"] = std::move(color);
    j["FontAsset"] = AssetName(assets.font);
    j["FontSize"] = engine::ShortestFloat(d.FontSize);
    j["FontPosY"] = engine::ShortestFloat(d.FontPosY);
    j["MergePartcileMat"] = AssetName(assets.particle);
    j["TrailMaterial"] = AssetName(assets.trail);
    j["NodeText"] = d.NodeText;
    return j;
}

ordered_json LevelProgressJson(const LevelProgress& p, const std::vector<NodeAssetNames>& assets) {
    ordered_json j = ordered_json::object();
    j["LevelSize"] = p.LevelSize;
    j["Nodes"] = p.Nodes;
    j["ExtraMoves"] = p.ExtraMoves;
    j["CurrentScore"] = p.CurrentScore;
    ordered_json nodes = ordered_json::array();
    for (size_t i = 0; i < p.NodesData.size(); ++i) nodes.push_back(NodeDataJson(p.NodesData[i], assets[i]));
    j["NodesData"] = std::move(nodes);
    j["PossibleNodes"] = p.PossibleNodes;
    j["MonitoredNumbers"] = p.MonitoredNumbers;
    return j;
}

// Touches nothing but the copy: the writer thread calls it.
ordered_json PlayerProgressJson(const RecordToWrite& w) {
    const PlayerProgress& p = w.record;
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
    j["levelProgress"] =
        p.levelProgress ? LevelProgressJson(*p.levelProgress, w.assets) : ordered_json(nullptr);
    j["BestScore"] = p.BestScore;
    j["showNewBestScoreOnce"] = p.showNewBestScoreOnce;
    return j;
}

std::string SaveText(const RecordToWrite& w) {
    return engine::JsonDump(PlayerProgressJson(w));
}

// --- reading: a field of the wrong type keeps its default, the rest of the record is kept -----------

class FieldReader {
public:
    FieldReader(const json& object, std::string path, int& fallbacks)
        : object_(object), path_(std::move(path)), fallbacks_(fallbacks) {}

    // The value under key, or nullptr when it is missing.
    const json* Get(const char* key) const {
        auto it = object_.find(key);
        return it == object_.end() ? nullptr : &*it;
    }
    std::string PathOf(const char* key) const { return path_.empty() ? key : path_ + "." + key; }
    // Each field that reads as its default says so once and counts.
    void Fallback(const std::string& line) const {
        engine::Log::Warning(line);
        ++fallbacks_;
    }
    void WrongType(const char* key) const {
        Fallback("save file: " + PathOf(key) + " has the wrong type; it reads as its default");
    }
    void Negative(const char* key) const {
        Fallback("save file: " + PathOf(key) + " is negative; it reads as its default");
    }

    void Int32(const char* key, std::int32_t& out, CountRange range = kAnyCount) const {
        if (const json* v = Get(key)) {
            auto n = AsInt64(*v);
            if (!n)
                WrongType(key);
            else if (*n < 0 && range.min == 0)
                Negative(key);
            else if (*n < range.min || *n > range.max)
                Fallback("save file: " + PathOf(key) + " is beyond " + std::to_string(kMaxCount) +
                         " either way; it reads as its default");
            else
                out = static_cast<std::int32_t>(*n);
        }
    }
    void Int64(const char* key, std::int64_t& out, bool naturalOnly = false) const {
        if (const json* v = Get(key)) {
            if (auto n = AsInt64(*v); !n)
                WrongType(key);
            else if (naturalOnly && *n < 0)
                Negative(key);
            else
                out = *n;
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
            if (const std::optional<float> f = engine::JsonFloat(*v))
                out = *f;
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
        FieldReader channels(*v, PathOf(key), fallbacks_);
        channels.Float("r", out.r);
        channels.Float("g", out.g);
        channels.Float("b", out.b);
        channels.Float("a", out.a);
    }

    int& Fallbacks() const { return fallbacks_; }

private:
    // A whole number written with a fraction (6.0, 2e3) is that number; 6.5 is none.
    static std::optional<std::int64_t> AsInt64(const json& v) {
        if (v.is_number_float()) {
            const double d = v.get<double>();
            // 2^63 itself does not fit; every double below it that is whole does.
            if (std::isfinite(d) && d == std::trunc(d) && d >= -0x1p63 && d < 0x1p63)
                return static_cast<std::int64_t>(d);
            return std::nullopt;
        }
        return engine::JsonInt64(v);
    }

    const json& object_;
    std::string path_;
    int& fallbacks_;
};

NodeData ReadNodeData(const json& object, const std::string& path, int& fallbacks) {
    NodeData d;
    FieldReader r(object, path, fallbacks);
    r.Int64("NodeType", d.NodeType, true);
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

LevelProgress ReadLevelProgress(const json& object, const std::string& path, int& fallbacks) {
    LevelProgress p;
    FieldReader r(object, path, fallbacks);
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
                table.push_back(
                    ReadNodeData(e, r.PathOf("NodesData") + "[" + std::to_string(i) + "]", fallbacks));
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

// Why a snapshot's piece table cannot be the table of its board (empty when it can): the game's
// tables hold powers of two from 2 up to the cap, each once (the restore puts them in order), and
// every value on the board. A table that went with a loss (none at all) is built again by the level,
// as it always was.
std::string WhatIsWrongWithTheTable(const LevelProgress& snapshot) {
    const auto& table = snapshot.NodesData;
    if (table.empty()) return {};
    std::vector<std::int64_t> values;
    for (size_t i = 0; i < table.size(); ++i) {
        const std::int64_t value = table[i].NodeType;
        if (value < 2 || value > kMaxNodeValue || (value & (value - 1)) != 0)
            return "[" + std::to_string(i) + "] holds " + std::to_string(value) +
                   ", which is no piece value (a power of two from 2 to 2^62)";
        if (std::find(values.begin(), values.end(), value) != values.end())
            return "holds " + std::to_string(value) + " twice";
        values.push_back(value);
    }
    for (const std::int64_t value : snapshot.Nodes)
        if (value != 0 && std::find(values.begin(), values.end(), value) == values.end())
            return "has no record of " + std::to_string(value) + ", a value on the board";
    return {};
}

PlayerProgress ReadPlayerProgressObject(const json& object, int& fallbacks) {
    PlayerProgress p;
    FieldReader r(object, "", fallbacks);
    r.Int32("Level", p.Level, kNaturalCount);
    r.Int32("globalLevelDoneCount", p.globalLevelDoneCount);
    r.Bool("tutorialDone", p.tutorialDone);
    r.Int32("coins", p.coins);
    r.Bool("musicOn", p.musicOn);
    r.Bool("sfxOn", p.sfxOn);
    r.Bool("hapticOn", p.hapticOn);
    r.Double("appQuitTime", p.appQuitTime);
    r.Int32("PlayerLevel", p.PlayerLevel, kNaturalCount);
    r.Int32("CurrentExp", p.CurrentExp, kNaturalCount);
    r.Bool("level4x4Unlocked", p.level4x4Unlocked);
    r.Int32("finishedTutorials", p.finishedTutorials);
    r.Bool("antiResurection", p.antiResurection);
    r.Bool("levelSaved", p.levelSaved);
    if (const json* v = r.Get("levelProgress")) {
        if (v->is_object()) {
            // An object of defaults and null both say "no snapshot".
            LevelProgress snapshot = ReadLevelProgress(*v, "levelProgress", fallbacks);
            if (const std::string wrong = WhatIsWrongWithTheTable(snapshot); !wrong.empty())
                r.Fallback("save file: levelProgress.NodesData " + wrong +
                           "; the level in progress is not restored and a fresh board starts");
            else if (!snapshot.IsEmpty())
                p.levelProgress = std::move(snapshot);
        } else if (!v->is_null()) {
            r.WrongType("levelProgress");
        }
    }
    r.Int32("BestScore", p.BestScore);
    r.Bool("showNewBestScoreOnce", p.showNewBestScoreOnce);
    return p;
}

}  // namespace

std::string SaveCodec::ToJsonText(const PlayerProgress& record) {
    return SaveText(ToWrite(record));
}

std::optional<SaveCodec::Read> SaveCodec::FromJsonText(std::string_view text) {
    auto parsed = engine::ParseJson(text);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    Read read;
    read.record = ReadPlayerProgressObject(*parsed, read.fallbacks);
    return read;
}

std::optional<SaveCodec::Read> SaveCodec::FromFileContent(std::string_view bytes) {
    const std::string text = SaveEncoding::Decode(bytes);
    if (text.empty()) return std::nullopt;
    return FromJsonText(text);
}

bool SaveCodec::HoldsRecord(std::string_view bytes) {
    const std::string text = SaveEncoding::Decode(bytes);
    if (text.empty()) return false;
    const auto parsed = engine::ParseJson(text);
    return parsed && parsed->is_object();
}

const char* SaveCodec::WhatIsWrong(std::string_view bytes) {
    return bytes.empty()                         ? "is empty"
           : SaveEncoding::Decode(bytes).empty() ? "is not Base64 text"
                                                 : "does not hold a JSON record";
}

std::shared_ptr<const RecordToWrite> SaveCodec::Take(const PlayerProgress& record) {
    return std::make_shared<const RecordToWrite>(ToWrite(record));
}

std::string SaveCodec::Text(const RecordToWrite& taken) {
    return SaveText(taken);
}

}  // namespace game
