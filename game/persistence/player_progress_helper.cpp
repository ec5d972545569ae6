#include "game/persistence/player_progress_helper.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>

#include "engine/core/log.h"
#include "engine/storage/background_writer.h"
#include "engine/storage/data_directory.h"
#include "engine/storage/file_io.h"
#include "engine/storage/json.h"
#include "engine/storage/preferences.h"
#include "game/persistence/save_encoding.h"

namespace game {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

constexpr const char* kSaveFileName = "vexpp";
constexpr const char* kBackupFileName = "vexpp.bak";
// Damaged saves kept aside: vexpp.bad (the newest), vexpp.bad.1, ... vexpp.bad.4 (the oldest).
constexpr int kBadCopies = 5;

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

void Say(const std::string& line) {
    engine::Log::Warning(line);
}

std::int32_t Saturated(const char* key, std::int32_t value, CountRange range) {
    const std::int64_t kept = std::clamp<std::int64_t>(value, range.min, range.max);
    if (kept != value)
        engine::Log::Warning(std::string("save file: ") + key + " " + std::to_string(value) +
                             " is saved as " + std::to_string(kept) + ", the limit the game reads back");
    return static_cast<std::int32_t>(kept);
}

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
    FieldReader(const json& object, std::string path) : object_(object), path_(std::move(path)) {}

    // The value under key, or nullptr when it is missing.
    const json* Get(const char* key) const {
        auto it = object_.find(key);
        return it == object_.end() ? nullptr : &*it;
    }
    std::string PathOf(const char* key) const { return path_.empty() ? key : path_ + "." + key; }
    void WrongType(const char* key) const {
        Say("save file: " + PathOf(key) + " has the wrong type; it reads as its default");
    }
    void Negative(const char* key) const {
        Say("save file: " + PathOf(key) + " is negative; it reads as its default");
    }

    void Int32(const char* key, std::int32_t& out, CountRange range = kAnyCount) const {
        if (const json* v = Get(key)) {
            auto n = AsInt64(*v);
            if (!n)
                WrongType(key);
            else if (*n < 0 && range.min == 0)
                Negative(key);
            else if (*n < range.min || *n > range.max)
                Say("save file: " + PathOf(key) + " is beyond " + std::to_string(kMaxCount) +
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
        FieldReader channels(*v, PathOf(key));
        channels.Float("r", out.r);
        channels.Float("g", out.g);
        channels.Float("b", out.b);
        channels.Float("a", out.a);
    }

private:
    static std::optional<std::int64_t> AsInt64(const json& v) { return engine::JsonInt64(v); }

    const json& object_;
    std::string path_;
};

NodeData ReadNodeData(const json& object, const std::string& path) {
    NodeData d;
    FieldReader r(object, path);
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

std::filesystem::path BadCopy(const std::filesystem::path& file, int age) {
    std::filesystem::path bad = file;
    bad += ".bad";
    if (age > 0) bad += "." + std::to_string(age);
    return bad;
}

bool Exists(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found;
}

// Keeps a save that holds no record beside the new one, so nothing the player had is lost to a bad
// file: the older bad copies move on by one and the oldest beyond kBadCopies goes. Answers the name
// it was kept under, or empty (with the reason in `problem`) when it could not be moved, in which case
// it must not be written over.
std::filesystem::path KeepAside(const std::filesystem::path& file, std::string& problem) {
    std::error_code error;
    std::filesystem::remove_all(BadCopy(file, kBadCopies - 1), error);
    for (int age = kBadCopies - 2; age >= 0; --age)
        if (Exists(BadCopy(file, age)))
            std::filesystem::rename(BadCopy(file, age), BadCopy(file, age + 1), error);
    // A leftover that would not move is never replaced: the copy takes the first free name instead.
    std::filesystem::path kept = BadCopy(file, 0);
    for (int age = kBadCopies; Exists(kept) && age < 1000; ++age) kept = BadCopy(file, age);
    if (Exists(kept)) {
        problem = "no free name to keep it under";
        return {};
    }
    std::filesystem::rename(file, kept, error);
    if (error) {
        problem = error.message();
        return {};
    }
    return kept;
}

struct RunState {
    SaveFileState state;
    std::filesystem::path blocked;  // the save file this run must not write over
};

RunState& Run() {
    static RunState run;
    return run;
}

void CountFailure(std::string problem) {
    RunState& run = Run();
    ++run.state.failedSaves;
    run.state.problem = std::move(problem);
}

std::optional<PlayerProgress> ReadBackup() {
    engine::FileRead read = engine::ReadFileChecked(PlayerProgressHelper::BackupFilePath());
    if (read.status != engine::FileRead::Status::Read) return std::nullopt;
    return PlayerProgressHelper::FromFileContent(read.bytes);
}

// Whether a save file's bytes hold a record, as FromFileContent would answer, without reading the
// record's fields: the writer thread asks it, and the fields name assets only the frame thread may
// look up.
bool HoldsRecord(std::string_view bytes) {
    const std::string text = SaveEncoding::Decode(bytes);
    if (text.empty()) return false;
    const auto parsed = engine::ParseJson(text);
    return parsed && parsed->is_object();
}

// The bytes of the last save this run made. Whatever the game makes holds a record, so a save file
// found holding exactly these bytes again needs no parse before it becomes the backup; one that
// anybody changed since, by as little as a byte, is checked as before.
struct LastMade {
    std::mutex mutex;
    std::string bytes;
};

LastMade& Made() {
    static LastMade made;
    return made;
}

// The save about to be replaced becomes the backup when it holds a record; a damaged one never
// replaces a good backup. A backup that cannot be made does not stop the save. Runs on the writer
// thread, just before the file is replaced by `replacing`.
void KeepBackup(const std::filesystem::path& file, const std::filesystem::path& backup,
                std::string replacing) {
    const engine::FileRead current = engine::ReadFileChecked(file);
    const bool read = current.status == engine::FileRead::Status::Read;
    bool madeHere;
    {
        std::lock_guard lock(Made().mutex);
        madeHere = read && !Made().bytes.empty() && current.bytes == Made().bytes;
        Made().bytes = std::move(replacing);
    }
    if (read && (madeHere || HoldsRecord(current.bytes))) engine::KeepCopyOf(file, backup);
}

// Reports the saves the writer has finished: what they said goes to the log, and each that did not
// land counts as a failed save. Answers whether the save of `ticket` (when given) landed.
bool ReportFinishedSaves(std::uint64_t ticket = 0) {
    bool landed = false;
    for (engine::BackgroundWriter::Result& result : engine::BackgroundWriter::Shared().TakeResults()) {
        // What a writer thread had to say is a problem with a file: a warning, as on the frame thread.
        for (const std::string& line : result.said) engine::Log::Warning(line);
        if (result.ticket == ticket) landed = result.written;
        if (!result.written && !result.superseded)
            CountFailure("the save file " + result.path.string() + " could not be written");
    }
    return landed;
}

const char* WhatIsWrong(const std::string& bytes) {
    return bytes.empty()                         ? "is empty"
           : SaveEncoding::Decode(bytes).empty() ? "is not Base64 text"
                                                 : "does not hold a JSON record";
}

}  // namespace

std::filesystem::path PlayerProgressHelper::SaveFilePath() {
    return engine::DataDirectory::File(kSaveFileName);
}

std::filesystem::path PlayerProgressHelper::BackupFilePath() {
    return engine::DataDirectory::File(kBackupFileName);
}

const SaveFileState& PlayerProgressHelper::State() {
    ReportFinishedSaves();
    return Run().state;
}

void PlayerProgressHelper::ResetState() {
    engine::BackgroundWriter::Shared().WaitUntilIdle();
    engine::BackgroundWriter::Shared().TakeResults();
    Run() = RunState{};
}

std::string PlayerProgressHelper::ToJsonText(const PlayerProgress& record) {
    return SaveText(ToWrite(record));
}

std::optional<PlayerProgress> PlayerProgressHelper::FromJsonText(std::string_view text) {
    auto parsed = engine::ParseJson(text);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    return ReadPlayerProgressObject(*parsed);
}

std::optional<PlayerProgress> PlayerProgressHelper::FromFileContent(std::string_view bytes) {
    const std::string text = SaveEncoding::Decode(bytes);
    if (text.empty()) return std::nullopt;
    return FromJsonText(text);
}

PlayerProgress PlayerProgressHelper::ReadPlayerProgress() {
    // A save still on its way lands first: this reads what it writes.
    FinishSaves();
    const auto path = SaveFilePath();
    RunState& run = Run();
    run.state.cannotOpen = false;
    run.blocked.clear();
    engine::RemoveStaleTemporaries(path);
    engine::RemoveStaleTemporaries(BackupFilePath());
    engine::FileRead read = engine::ReadFileChecked(path);
    if (read.status == engine::FileRead::Status::Read)
        if (auto record = FromFileContent(read.bytes)) return *record;

    if (read.status == engine::FileRead::Status::Missing) {
        PlayerProgress fresh;
        SavePlayerProgress(fresh);
        return fresh;
    }

    std::optional<PlayerProgress> backup = ReadBackup();
    const std::string loaded = backup ? "the backup " + BackupFilePath().filename().string() + " is loaded"
                                      : "a fresh record starts";
    if (read.status == engine::FileRead::Status::CannotOpen) {
        // Not a damaged save: it may be whole and only out of reach for now, so it stays as it is.
        run.state.cannotOpen = true;
        run.blocked = path;
        run.state.problem = "the save file " + path.string() + " cannot be opened (" + read.problem + ")";
        engine::Log::Warning("save file: " + path.string() + " cannot be opened: " + read.problem + "; " +
                             loaded + " and this run neither loads nor saves the save file");
        return backup.value_or(PlayerProgress{});
    }

    std::string problem;
    const std::filesystem::path kept = KeepAside(path, problem);
    if (kept.empty()) {
        run.blocked = path;
        run.state.problem = "the damaged save file " + path.string() + " could not be kept aside";
        engine::Log::Warning("save file: " + path.string() + " " + WhatIsWrong(read.bytes) +
                             " and could not be kept aside (" + problem + "); " + loaded +
                             " and this run does not save over it");
        return backup.value_or(PlayerProgress{});
    }
    engine::Log::Warning("save file: " + path.string() + " " + WhatIsWrong(read.bytes) +
                         "; the old file is kept as " + kept.filename().string() + " and " + loaded);
    PlayerProgress record = backup.value_or(PlayerProgress{});
    SavePlayerProgress(record);
    return record;
}

std::uint64_t PlayerProgressHelper::QueueSave(const PlayerProgress& record) {
    ReportFinishedSaves();
    const auto path = SaveFilePath();
    // Said once, at start; every save it stops still counts as one that did not land.
    if (!Run().blocked.empty() && Run().blocked == path) {
        CountFailure(Run().state.problem);
        return 0;
    }
    // The record is taken here, where what its clamps say can be said in the log; its tree, text and
    // encoding are made on the writer thread, off the frame that settles the move, and only for a
    // save that is written.
    auto taken = std::make_shared<const RecordToWrite>(ToWrite(record));
    auto made = std::make_shared<std::string>();
    return engine::BackgroundWriter::Shared().Queue(
        path, engine::BackgroundWriter::MakeBytes([taken, made] {
            *made = SaveEncoding::Encode(SaveText(*taken));
            return *made;
        }),
        [path, backup = BackupFilePath(), made](std::vector<std::string>&) {
            KeepBackup(path, backup, std::move(*made));
        });
}

bool PlayerProgressHelper::SavePlayerProgress(const PlayerProgress& record) {
    // Through the writer too, so it lands after every save queued before it.
    const std::uint64_t ticket = QueueSave(record);
    if (ticket == 0) return false;
    engine::BackgroundWriter::Shared().WaitUntilIdle();
    return ReportFinishedSaves(ticket);
}

void PlayerProgressHelper::FinishSaves() {
    engine::BackgroundWriter::Shared().WaitUntilIdle();
    ReportFinishedSaves();
}

void PlayerProgressHelper::ClearAllGameFiles() {
    engine::RemoveFile(SaveFilePath());
    // Else a later damaged save would bring back the record this cleared.
    engine::RemoveFile(BackupFilePath());
    engine::Preferences::DeleteAll();
    // Said even on a quiet stderr: the player asked for it and it cannot be undone.
    engine::Log::Warning("All data cleared!");
}

}  // namespace game
