#include "game/persistence/save_run.h"

#include <cctype>
#include <vector>

#include "engine/core/current_stack.h"
#include "engine/core/log.h"
#include "engine/storage/background_writer.h"
#include "engine/storage/file_io.h"
#include "game/persistence/player_progress_helper.h"
#include "game/persistence/save_codec.h"
#include "game/persistence/save_copies.h"
#include "game/persistence/save_encoding.h"

namespace game {
namespace {

SaveRun* current = nullptr;

std::optional<PlayerProgress> ReadBackup() {
    const engine::FileRead read =
        engine::ReadFileChecked(PlayerProgressHelper::BackupFilePath(), kMaxSaveFileBytes);
    if (read.status != engine::FileRead::Status::Read) return std::nullopt;
    auto backup = SaveCodec::FromFileContent(read.bytes);
    return backup ? std::optional<PlayerProgress>(std::move(backup->record)) : std::nullopt;
}

// A line's kind: the line with its numbers left out.
std::string KindOf(const std::string& line) {
    std::string kind;
    for (const char c : line)
        if (!std::isdigit(static_cast<unsigned char>(c))) kind += c;
    return kind;
}

}  // namespace

SaveRun::SaveRun() : backups_(std::make_shared<BackupKeeper>()), previous_(current) {
    current = this;
}

SaveRun::~SaveRun() {
    engine::BackgroundWriter::Shared().WaitUntilIdle();
    engine::LeaveCurrentStack(current, this, &SaveRun::previous_);
}

SaveRun& SaveRun::Current() {
    if (current) return *current;
    // Outside the session (tests, the page) the process keeps one of its own; it never goes away,
    // so it never leaves the chain.
    static SaveRun* own = new SaveRun();
    return *own;
}

const SaveFileState& SaveRun::State() {
    ReportFinished();
    return state_;
}

void SaveRun::Reset() {
    engine::BackgroundWriter::Shared().WaitUntilIdle();
    engine::BackgroundWriter::Shared().TakeResults();
    state_ = {};
    blocked_.clear();
    said_.clear();
    backups_ = std::make_shared<BackupKeeper>();
}

void SaveRun::CountFailure(std::string problem) {
    ++state_.failedSaves;
    state_.problem = std::move(problem);
}

bool SaveRun::ReportFinished(std::uint64_t ticket) {
    bool landed = false;
    for (engine::BackgroundWriter::Result& result : engine::BackgroundWriter::Shared().TakeResults()) {
        if (result.ticket == ticket) landed = result.written;
        if (result.superseded) continue;
        // What a writer thread had to say is a problem with a file: a warning, as on the frame thread.
        // A failure that repeats save after save is said once; said again only after a save landed
        // without it.
        std::set<std::string> kinds;
        for (const std::string& line : result.said) {
            const std::string kind = KindOf(line);
            if (!said_.count(kind) && !kinds.count(kind)) engine::Log::Warning(line);
            kinds.insert(kind);
        }
        if (result.written)
            said_ = std::move(kinds);
        else
            said_.insert(kinds.begin(), kinds.end());
        if (!result.written) CountFailure("the save file " + result.path.string() + " could not be written");
    }
    return landed;
}

PlayerProgress SaveRun::Read() {
    // A save still on its way lands first: this reads what it writes.
    Finish();
    const auto path = PlayerProgressHelper::SaveFilePath();
    const auto backupPath = PlayerProgressHelper::BackupFilePath();
    state_.cannotOpen = false;
    state_.keptAside.clear();
    blocked_.clear();
    engine::RemoveStaleTemporaries(path);
    engine::RemoveStaleTemporaries(backupPath);
    const engine::FileRead read = engine::ReadFileChecked(path, kMaxSaveFileBytes);

    std::optional<SaveCodec::Read> held;
    if (read.status == engine::FileRead::Status::Read) held = SaveCodec::FromFileContent(read.bytes);
    if (held && held->fallbacks == 0) return std::move(held->record);

    if (read.status == engine::FileRead::Status::Missing) {
        PlayerProgress fresh;
        Save(fresh);
        return fresh;
    }

    std::optional<PlayerProgress> backup;
    if (!held) backup = ReadBackup();
    const std::string loaded = held     ? "the rest of it is played"
                               : backup ? "the backup " + backupPath.filename().string() + " is loaded"
                                        : "a fresh record starts";
    if (read.status == engine::FileRead::Status::CannotOpen) {
        // Not a damaged save: it may be whole and only out of reach for now, so it stays as it is.
        state_.cannotOpen = true;
        blocked_ = path;
        state_.problem = "the save file " + path.string() + " cannot be opened (" + read.problem + ")";
        engine::Log::Warning("save file: " + path.string() + " cannot be opened: " + read.problem + "; " +
                             loaded + " and this run neither loads nor saves the save file");
        return backup.value_or(PlayerProgress{});
    }

    // What the file holds is lost in part (fields that read as their default) or whole (no record, or
    // too large to be one): its bytes are kept aside before a save replaces them.
    const std::string what =
        held ? "holds " + std::to_string(held->fallbacks) + " field" + (held->fallbacks == 1 ? "" : "s") +
                   " the game cannot take (said above)"
        : read.status == engine::FileRead::Status::TooLarge
            ? "is " + std::to_string(read.size) + " bytes, far more than a save holds, and was not read"
            : SaveCodec::WhatIsWrong(read.bytes);
    PlayerProgress record = held ? std::move(held->record) : backup.value_or(PlayerProgress{});
    std::string problem;
    const std::filesystem::path kept = BadCopies::KeepAside(path, problem);
    if (kept.empty()) {
        blocked_ = path;
        state_.problem = "the save file " + path.string() + " could not be kept aside";
        engine::Log::Warning("save file: " + path.string() + " " + what + " and could not be kept aside (" +
                             problem + "); " + loaded + " and this run does not save over it");
        return record;
    }
    state_.keptAside = kept;
    engine::Log::Warning("save file: " + path.string() + " " + what + "; the old file is kept as " +
                         kept.filename().string() + " and " + loaded);
    // At once: a run killed before its first move must not find the save gone.
    Save(record);
    return record;
}

std::uint64_t SaveRun::Queue(const PlayerProgress& record) {
    ReportFinished();
    const auto path = PlayerProgressHelper::SaveFilePath();
    // Said once, at start; every save it stops still counts as one that did not land.
    if (!blocked_.empty() && blocked_ == path) {
        CountFailure(state_.problem);
        return 0;
    }
    // The record is taken here, where what its clamps say can be said in the log; its tree, text and
    // encoding are made on the writer thread, off the frame that settles the move, and only for a
    // save that is written.
    auto taken = SaveCodec::Take(record);
    auto made = std::make_shared<std::string>();
    return engine::BackgroundWriter::Shared().Queue(
        path, engine::BackgroundWriter::MakeBytes([taken, made] {
            *made = SaveEncoding::Encode(SaveCodec::Text(*taken));
            return *made;
        }),
        [path, backup = PlayerProgressHelper::BackupFilePath(), made,
         keeper = backups_](std::vector<std::string>&) { keeper->Keep(path, backup, std::move(*made)); });
}

bool SaveRun::Save(const PlayerProgress& record) {
    // Through the writer too, so it lands after every save queued before it.
    const std::uint64_t ticket = Queue(record);
    if (ticket == 0) return false;
    engine::BackgroundWriter::Shared().WaitUntilIdle();
    return ReportFinished(ticket);
}

void SaveRun::Finish() {
    engine::BackgroundWriter::Shared().WaitUntilIdle();
    ReportFinished();
}

}  // namespace game
