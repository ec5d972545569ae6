// The save file's text: the player record as JSON (the keys and their order as the file has always
// had them) inside the Base64 wrapping, written and read back. Reading keeps every field it can and
// counts those that read as their default instead, so a file that loses something is known as one.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "game/persistence/player_progress.h"

namespace game {

// The save file's largest size: a save is a few kilobytes (some twenty with a table up to the value
// cap). A larger file is no save and is never read.
inline constexpr std::uint64_t kMaxSaveFileBytes = 16u << 20;

// A record as its save writes it, taken on the frame thread (its counts within the limits the reader
// keeps, its assets by name), so the writer thread can make the text without touching the game.
struct RecordToWrite;

struct SaveCodec {
    struct Read {
        PlayerProgress record;
        // Fields that held something the game cannot take and read as their default (each logged),
        // a piece table that is no table (the snapshot dropped) included.
        int fallbacks = 0;
    };

    // The exact text the save file holds for a record. Counts are written within the limits the reader
    // accepts (a larger one is written as the limit, said in the log), so whatever the game writes it
    // reads back.
    static std::string ToJsonText(const PlayerProgress& record);
    // nullopt when the text is not a JSON object. Fields of the wrong type, 32-bit counts beyond a
    // billion either way, negative levels, experience and piece values read as their defaults (each
    // logged) and the rest of the record is kept; a whole number written with a fraction (6.0) is
    // that number. A snapshot whose piece table is not one (a value that is no power of two from 2 to
    // the cap, a value twice, or no record of a value its board holds) is dropped with one line.
    static std::optional<Read> FromJsonText(std::string_view text);
    // The record a save file's whole content holds (Base64 of the JSON text); nullopt when it holds
    // none.
    static std::optional<Read> FromFileContent(std::string_view bytes);

    // Whether a save file's bytes hold a record, as FromFileContent would answer, without reading its
    // fields (they name assets only the frame thread may look up): the writer thread asks it.
    static bool HoldsRecord(std::string_view bytes);
    // Why bytes that hold no record hold none, as a log line says it ("is empty").
    static const char* WhatIsWrong(std::string_view bytes);

    // The writer's side: the record taken now (frame thread), its text made later (any thread).
    static std::shared_ptr<const RecordToWrite> Take(const PlayerProgress& record);
    static std::string Text(const RecordToWrite& taken);
};

}  // namespace game
