// The save file's copies beside it: the backup (the last good save, kept before each replace) and the
// bad copies (saves the game could not take whole, kept aside as vexpp.bad, the older ones moved on to
// vexpp.bad.1 ... vexpp.bad.4). Only regular files under these names count as the game's: anything
// else there (a folder, a link, a FIFO) is never moved, replaced or deleted.
#pragma once

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace game {

struct BadCopies {
    // How many the rotation keeps: vexpp.bad (the newest) to vexpp.bad.4 (the oldest).
    static constexpr int kKept = 5;

    // vexpp.bad for age 0, vexpp.bad.N for age N.
    static std::filesystem::path Name(const std::filesystem::path& file, int age);
    // Moves `file` aside (a rename: its bytes are never read or copied) as the newest bad copy: the
    // older ones move on by one and the oldest beyond kKept goes. Answers the name it was kept under,
    // or empty (with the reason in `problem`) when it could not be moved, in which case it must not be
    // written over.
    static std::filesystem::path KeepAside(const std::filesystem::path& file, std::string& problem);
    // The names in use beside `file`: its rotation, and the further names KeepAside falls back on.
    static std::vector<std::filesystem::path> Existing(const std::filesystem::path& file);
};

// Keeps the save about to be replaced as the backup when it holds a record; a damaged one never
// replaces a good backup. The bytes of the last save made are remembered: a save file found holding
// exactly them again needs no parse before it becomes the backup.
class BackupKeeper {
public:
    // Runs on the writer thread, just before `file` is replaced by `replacing`. A backup that cannot
    // be made does not stop the save.
    void Keep(const std::filesystem::path& file, const std::filesystem::path& backup, std::string replacing);

private:
    std::mutex mutex_;
    std::string lastMade_;
};

}  // namespace game
