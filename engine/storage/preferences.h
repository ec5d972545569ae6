// Small settings that outlive a run (volume, tutorial seen, best score): one JSON object in
// <data dir>/prefs.json. Changes stay in memory until Save().
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class Preferences {
public:
    // Getters answer the default when the key is missing or holds another type. A float key reads as
    // an int only if it was stored as one; an int key reads as a float.
    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetInt(std::string_view key, int value);
    // NaN and infinity have no JSON form; they are refused with a log line and the key is left alone.
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    // Forgets every key and removes the file.
    static void DeleteAll();
    // The file in the data directory (a broken one is kept beside it as prefs.json.bad).
    static std::filesystem::path FilePath();

    // Writes the file by atomic replace; false (with a log line) when that fails.
    static bool Save();

    // Drops what is in memory; the next call loads from the data directory again. Call it after the
    // data directory changes, or unsaved changes would be saved into the old one.
    static void Reset();
};

}  // namespace engine
