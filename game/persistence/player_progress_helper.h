// Reads and writes the player record at <persistent-data dir>/vexpp.
#pragma once

#include <filesystem>
#include <string>

#include "game/persistence/player_progress.h"

namespace game {

struct PlayerProgressHelper {
    // Follows the data directory (the command line sets it before anything is read).
    static std::filesystem::path SaveFilePath();

    // The stored record; a fresh one (written at once) when there is no file or it cannot be read.
    // An unreadable file is first kept beside the save as vexpp.bad.
    static PlayerProgress ReadPlayerProgress();
    // Replaces the save file atomically; false (logged) when the write fails.
    static bool SavePlayerProgress(const PlayerProgress& record);

    // The exact text the save file holds for a record, and back (used by the two above).
    static std::string ToJsonText(const PlayerProgress& record);
    // nullopt when the text is not a JSON object; fields of the wrong type, and 32-bit counts beyond
    // a billion either way, read as their defaults (each logged) and the rest of the record is kept.
    static std::optional<PlayerProgress> FromJsonText(std::string_view text);
    // The record a save file's whole content holds (Base64 of the JSON text); nullopt when it holds
    // none.
    static std::optional<PlayerProgress> FromFileContent(std::string_view bytes);
};

}  // namespace game
