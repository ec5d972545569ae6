/*
 * Keeps one JSON object of settings in a process-wide state that is filled from disk on first use.
 * Getters and setters go through Values(), which loads once and remembers the file path, and they
 * then work in memory until Save writes the object back. Loading falls back to an empty object
 * when the file is missing or unusable, so callers always have an object to work on. The state has
 * no lock, so calls must not overlap from different threads.
 */
#include "engine/storage/preferences.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>

#include "engine/core/log.h"
#include "engine/storage/data_directory.h"
#include "engine/storage/file_io.h"
#include "engine/storage/json.h"

namespace engine {
namespace {

constexpr const char* kFileName = "prefs.json";

struct PreferencesState {
    bool loaded = false;
    std::filesystem::path file;
    nlohmann::json values = nlohmann::json::object();
};

PreferencesState& State() {
    static PreferencesState state;
    return state;
}

// A broken file is moved aside rather than overwritten by the next Save, so it can still be looked at.
void SetAside(const std::filesystem::path& file, const std::string& reason) {
    std::filesystem::path bad = file;
    bad += ".bad";
    std::error_code error;
    // An earlier .bad file is replaced, so just the latest broken one is kept. With the error code
    // a failed rename does not throw; it ends up in the log line instead.
    std::filesystem::rename(file, bad, error);
    Log::Warning("preferences: " + file.string() + " " + reason + "; starting empty" +
                 (error ? " (could not keep it as " + bad.filename().string() + ": " + error.message() + ")"
                        : ", kept as " + bad.filename().string()));
}

nlohmann::json Load(const std::filesystem::path& file) {
    // What a run killed in the middle of a save left beside the file.
    RemoveStaleTemporaries(file);
    std::error_code error;
    if (!std::filesystem::exists(file, error)) return nlohmann::json::object();
    // Preferences are a few hundred bytes; a file far larger is none, and is never read.
    constexpr std::uint64_t kMaxBytes = 16u << 20;
    FileRead read = ReadFileChecked(file, kMaxBytes);
    if (read.status == FileRead::Status::TooLarge) {
        SetAside(file, "is " + std::to_string(read.size) + " bytes, far more than preferences hold");
        return nlohmann::json::object();
    }
    if (read.status != FileRead::Status::Read) {
        Log::Warning("preferences: cannot read " + file.string() + "; starting empty");
        return nlohmann::json::object();
    }
    const std::optional<std::string> text = std::move(read.bytes);
    std::string parseError;
    auto parsed = ParseJson(*text, &parseError);
    if (!parsed) {
        SetAside(file, "is not valid JSON (" + parseError + ")");
        return nlohmann::json::object();
    }
    // Text such as [1, 2] parses but has no keys, and the setters' operator[] with a string key
    // would throw on it. Past this check the values are known to be an object.
    if (!parsed->is_object()) {
        SetAside(file, "does not hold a JSON object");
        return nlohmann::json::object();
    }
    return std::move(*parsed);
}

nlohmann::json& Values() {
    auto& state = State();
    if (!state.loaded) {
        // The path is fixed here together with the values, so Save writes to the file they were
        // loaded from until Reset.
        state.file = DataDirectory::File(kFileName);
        state.values = Load(state.file);
        state.loaded = true;
    }
    return state.values;
}

// The pointer leads into the stored tree, so use it before the key is changed or erased, or the
// state is reset.
const nlohmann::json* Find(std::string_view key) {
    auto& values = Values();
    auto it = values.find(key);
    return it == values.end() ? nullptr : &*it;
}

}  // namespace

int Preferences::GetInt(std::string_view key, int defaultValue) {
    const auto* value = Find(key);
    if (value == nullptr) return defaultValue;
    // Unsigned goes first because is_number_integer is true for it too: 18446744073709551615 read
    // as int64 would turn into -1 and pass the range check below. Here 3000000000 exceeds
    // 2147483647 and gives the default.
    if (value->is_number_unsigned()) {
        auto number = value->get<std::uint64_t>();
        return number <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                   ? static_cast<int>(number)
                   : defaultValue;
    }
    if (value->is_number_integer()) {
        auto number = value->get<std::int64_t>();
        return number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max()
                   ? static_cast<int>(number)
                   : defaultValue;
    }
    return defaultValue;
}

float Preferences::GetFloat(std::string_view key, float defaultValue) {
    const auto* value = Find(key);
    if (value == nullptr || !value->is_number()) return defaultValue;
    double number = value->get<double>();
    // An edited file can hold a number no float can; converting it would be undefined.
    if (!(std::fabs(number) <= static_cast<double>(std::numeric_limits<float>::max()))) return defaultValue;
    return static_cast<float>(number);
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) {
    const auto* value = Find(key);
    if (value == nullptr || !value->is_string()) return std::string(defaultValue);
    return value->get<std::string>();
}

void Preferences::SetInt(std::string_view key, int value) {
    Values()[std::string(key)] = value;
}

void Preferences::SetFloat(std::string_view key, float value) {
    if (!std::isfinite(value)) {
        Log::Warning("preferences: refusing to store a non-finite value under \"" + std::string(key) + "\"");
        return;
    }
    Values()[std::string(key)] = ShortestFloat(value);
}

void Preferences::SetString(std::string_view key, std::string_view value) {
    Values()[std::string(key)] = std::string(value);
}

bool Preferences::HasKey(std::string_view key) {
    return Find(key) != nullptr;
}

void Preferences::DeleteKey(std::string_view key) {
    Values().erase(std::string(key));
}

// Asks for the path afresh and loads nothing, while Save uses the remembered one.
std::filesystem::path Preferences::FilePath() {
    return DataDirectory::File(kFileName);
}

void Preferences::DeleteAll() {
    Values() = nlohmann::json::object();
    RemoveFile(State().file);
}

bool Preferences::Save() {
    // Values() must run before State().file is read: on a first call it is what sets the path.
    auto& values = Values();
    return WriteFileAtomic(State().file, JsonDump(values));
}

void Preferences::Reset() {
    State() = PreferencesState{};
}

}  // namespace engine
