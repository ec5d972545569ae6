// Reads and writes the player record at <persistent-data dir>/vexpp, with the last good save kept as
// vexpp.bak and damaged saves kept aside as vexpp.bad, vexpp.bad.1, ...
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "game/persistence/player_progress.h"

namespace game {

// What became of the save file in this run: the window's notice and the exit code read it.
struct SaveFileState {
    // The file is there but cannot be opened (permission, an I/O error, not a regular file): the run
    // neither loads it nor writes over it.
    bool cannotOpen = false;
    // Saves that did not land (those skipped because the file could not be opened included).
    int failedSaves = 0;
    // Why, in the words of the log line that said it.
    std::string problem;
};

struct PlayerProgressHelper {
    // Follows the data directory (the command line sets it before anything is read).
    static std::filesystem::path SaveFilePath();
    // The last good save, kept before each replace.
    static std::filesystem::path BackupFilePath();

    // The stored record. A missing file gives a fresh record, written at once. A file that opens but
    // holds no record is kept aside (vexpp.bad, the older bad copies moved on to vexpp.bad.1 ... .4)
    // and replaced by the backup's record if that is good, else by a fresh one. A file that cannot be
    // opened is left alone: the backup's record (or a fresh one) is played and nothing is saved.
    // Unfinished temporary files of a killed run are removed first.
    static PlayerProgress ReadPlayerProgress();
    // Saves go through the storage's writer thread one after another, in the order they were made.
    // Each keeps the file it replaces as the backup when that holds a good record, then replaces the
    // save file atomically. A save that does not land is logged and counted in State().
    //
    // Takes a copy of the record now (its counts clamped, what that says logged here) and leaves the
    // text, its encoding and the write to the writer thread, so the frame goes on at once; a queued
    // save not yet begun gives way to a newer one and never makes its text. Answers its ticket; 0
    // when the save file is not to be written (counted as a failed save).
    static std::uint64_t QueueSave(const PlayerProgress& record);
    // Queues the record and waits until it and everything queued before it are written; false when
    // this record did not land.
    static bool SavePlayerProgress(const PlayerProgress& record);
    // Waits for the queued saves and reports those that failed.
    static void FinishSaves();

    // Deletes the save file, its backup and every stored preference. A maintenance action: no game
    // flow calls it, and it needs no loaded configuration.
    static void ClearAllGameFiles();

    // The run's save state, the saves finished since the last look counted in.
    static const SaveFileState& State();
    // Waits for the queued saves and forgets the run's failures (tests; a new run starts clean anyway).
    static void ResetState();

    // The exact text the save file holds for a record, and back (used by the two above). Counts are
    // written within the limits the reader accepts (a larger one is written as the limit), so whatever
    // the game writes it reads back.
    static std::string ToJsonText(const PlayerProgress& record);
    // nullopt when the text is not a JSON object; fields of the wrong type, 32-bit counts beyond
    // a billion either way, and negative levels, experience and piece values read as their defaults
    // (each logged) and the rest of the record is kept.
    static std::optional<PlayerProgress> FromJsonText(std::string_view text);
    // The record a save file's whole content holds (Base64 of the JSON text); nullopt when it holds
    // none.
    static std::optional<PlayerProgress> FromFileContent(std::string_view bytes);
};

}  // namespace game
