/*
 * Moves a save file that could not be taken whole to a free name beside it, and copies the current
 * save to the backup just before it is replaced. Both work on what is on disk at that moment: the
 * rotation asks what each name holds before touching it, and the backup step reads the file's
 * bytes first. The only state kept between calls is the text of the last save, under a mutex.
 */
#include "game/persistence/save_copies.h"

#include <system_error>

#include "engine/core/log.h"
#include "engine/storage/file_io.h"
#include "game/persistence/save_codec.h"

namespace game {
namespace {

// Where KeepAside stops looking for a free name.
constexpr int kLastName = 999;

enum class Holds { Nothing, GamesFile, SomethingElse };

Holds WhatIsAt(const std::filesystem::path& path) {
    std::error_code error;
    // symlink_status does not follow links, so a link counts as SomethingElse even when it points
    // to a regular file. A failed query gives neither not_found nor regular, so that name counts
    // as taken.
    const auto type = std::filesystem::symlink_status(path, error).type();
    if (type == std::filesystem::file_type::not_found) return Holds::Nothing;
    return type == std::filesystem::file_type::regular ? Holds::GamesFile : Holds::SomethingElse;
}

void SayLeftAlone(const std::filesystem::path& path) {
    engine::Log::Warning("save file: " + path.string() +
                         " is not a file the game made (not a regular file); it is left as it is");
}

}  // namespace

std::filesystem::path BadCopies::Name(const std::filesystem::path& file, int age) {
    std::filesystem::path bad = file;
    bad += ".bad";
    if (age > 0) bad += "." + std::to_string(age);
    return bad;
}

std::filesystem::path BadCopies::KeepAside(const std::filesystem::path& file, std::string& problem) {
    // The oldest goes only when it is a file the game made; the others move on only onto a free name,
    // so a rename never replaces anything.
    const std::filesystem::path oldest = Name(file, kKept - 1);
    if (const Holds held = WhatIsAt(oldest); held == Holds::GamesFile)
        engine::RemoveFile(oldest);
    else if (held == Holds::SomethingElse)
        SayLeftAlone(oldest);
    // Runs from old to new so each move frees the name the next one needs. With a folder at
    // .bad.2, .bad.3 moves to .bad.4, .bad.1 and .bad stay, and the new copy takes .bad.3.
    for (int age = kKept - 2; age >= 0; --age) {
        const Holds held = WhatIsAt(Name(file, age));
        if (held == Holds::SomethingElse) SayLeftAlone(Name(file, age));
        if (held != Holds::GamesFile || WhatIsAt(Name(file, age + 1)) != Holds::Nothing) continue;
        std::error_code error;
        std::filesystem::rename(Name(file, age), Name(file, age + 1), error);
    }
    // A leftover that would not move is never replaced: the copy takes the first free name instead.
    int age = 0;
    while (age <= kLastName && WhatIsAt(Name(file, age)) != Holds::Nothing) ++age;
    if (age > kLastName) {
        problem = "no free name to keep it under";
        return {};
    }
    const std::filesystem::path kept = Name(file, age);
    std::error_code error;
    std::filesystem::rename(file, kept, error);
    if (error) {
        problem = error.message();
        return {};
    }
    return kept;
}

std::vector<std::filesystem::path> BadCopies::Existing(const std::filesystem::path& file) {
    std::vector<std::filesystem::path> names;
    // A gap does not end the scan, since blocked moves can leave free names between used ones.
    for (int age = 0; age <= kLastName; ++age)
        if (WhatIsAt(Name(file, age)) != Holds::Nothing) names.push_back(Name(file, age));
    return names;
}

void BackupKeeper::Keep(const std::filesystem::path& file, const std::filesystem::path& backup,
                        std::string replacing) {
    const engine::FileRead current = engine::ReadFileChecked(file, kMaxSaveFileBytes);
    const bool read = current.status == engine::FileRead::Status::Read;
    bool madeHere;
    {
        std::lock_guard lock(mutex_);
        // Compared before lastMade_ takes the new text, which describes the file only from the
        // next call on.
        madeHere = read && !lastMade_.empty() && current.bytes == lastMade_;
        lastMade_ = std::move(replacing);
    }
    if (read && (madeHere || SaveCodec::HoldsRecord(current.bytes)))
        engine::KeepCopyOf(file, backup, &current.bytes);
}

}  // namespace game
