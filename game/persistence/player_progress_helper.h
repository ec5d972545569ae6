// Reads and writes the player record at <persistent-data dir>/vexpp, with the last good save kept as
// vexpp.bak and saves the game could not take whole kept aside as vexpp.bad, vexpp.bad.1, ... The
// text is SaveCodec's, the copies are BadCopies' and BackupKeeper's, and the run's state is the
// current SaveRun's; this is the face the game and the tools use.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/persistence/player_progress.h"
#include "game/persistence/save_run.h"

namespace game {

struct PlayerProgressHelper {
    // Follows the data directory (the command line sets it before anything is read).
    static std::filesystem::path SaveFilePath();
    // The last good save, kept before each replace.
    static std::filesystem::path BackupFilePath();

    // The stored record. A missing file gives a fresh record, written at once. A file that opens but
    // holds no record, or is larger than any save (never read), is kept aside (vexpp.bad, the older
    // bad copies moved on to vexpp.bad.1 ... .4) and replaced by the backup's record if that is good,
    // else by a fresh one. A record with fields the game cannot take (each logged) is played without
    // them, and its file is kept aside the same way before it is written again. A file that cannot
    // be opened is left alone: the backup's record (or a fresh one) is played and nothing is saved.
    // Unfinished temporary files of a killed run are removed first.
    static PlayerProgress ReadPlayerProgress();
    // Saves go through the storage's writer thread one after another, in the order they were made.
    // Each keeps the file it replaces as the backup when that holds a good record, then replaces the
    // save file atomically. A save that does not land is counted in State(); what it said is logged
    // once for each kind of failure, and again only after a save landed in between.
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

    // What ClearAllGameFiles left: each path with the reason it is still there.
    struct Left {
        std::filesystem::path path;
        std::string why;
    };
    // Deletes the save file, its backup, its bad copies, the analytics log and every stored
    // preference (the preferences' own bad copy too). Only files go: anything else under those names
    // (a folder) stays and is answered, as is a file that could not be removed. A maintenance
    // action: no game flow calls it, and it needs no loaded configuration.
    static std::vector<Left> ClearAllGameFiles();

    // The run's save state, the saves finished since the last look counted in.
    static const SaveFileState& State();
    // Waits for the queued saves and forgets the run's failures (tests; a new run starts clean anyway).
    static void ResetState();

    // The save file's text (SaveCodec): the exact text for a record, and back.
    static std::string ToJsonText(const PlayerProgress& record);
    static std::optional<PlayerProgress> FromJsonText(std::string_view text);
    static std::optional<PlayerProgress> FromFileContent(std::string_view bytes);
};

}  // namespace game
