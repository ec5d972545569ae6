// One run's save file: what became of it (opened or not, the saves that failed, a copy kept aside),
// the saves it queues and the failures it has said. Owned by whoever runs the game (the session);
// the newest alive is the one the game saves through.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "game/persistence/player_progress.h"

namespace game {

class BackupKeeper;

// What became of the save file in this run: the window's notice and the exit code read it.
struct SaveFileState {
    // The file is there but cannot be opened (permission, an I/O error, not a regular file): the run
    // neither loads it nor writes over it.
    bool cannotOpen = false;
    // Saves that did not land (those skipped because the file could not be opened included).
    int failedSaves = 0;
    // Why, in the words of the log line that said it.
    std::string problem;
    // The bad copy this run's start kept of a save it could not take whole (a field it cannot read,
    // a damaged or oversized file); empty when none was kept.
    std::filesystem::path keptAside;
};

class SaveRun {
public:
    // Becomes the one the game saves through, until it goes or a newer one comes.
    SaveRun();
    // Waits for its queued saves.
    ~SaveRun();
    SaveRun(const SaveRun&) = delete;
    SaveRun& operator=(const SaveRun&) = delete;

    // The newest alive; without any, the process's own (tests, the page).
    static SaveRun& Current();

    PlayerProgress Read();
    std::uint64_t Queue(const PlayerProgress& record);
    bool Save(const PlayerProgress& record);
    void Finish();
    const SaveFileState& State();
    // Waits for the queued saves and starts again clean (tests).
    void Reset();

private:
    // Reports the saves the writer has finished; answers whether the save of `ticket` landed.
    bool ReportFinished(std::uint64_t ticket = 0);
    void CountFailure(std::string problem);
    // Logs a line a finished save brought back, unless the same kind was said since a save last
    // landed without saying it.
    void SayOnce(const std::string& line);

    SaveFileState state_;
    std::filesystem::path blocked_;  // the save file this run must not write over
    std::shared_ptr<BackupKeeper> backups_;
    // The kinds of line said by the saves since one last landed (a line without its numbers: the
    // temporary file's name changes with every save).
    std::set<std::string> said_;
    SaveRun* previous_ = nullptr;
};

}  // namespace game
