/*
 * Gives the game one static entry point to its saved record. Reads, saves and state queries are
 * passed to the current SaveRun and text conversion to SaveCodec, so nothing is held here. The one
 * job done in place is clearing: it gathers the paths of all files first, removes them one by one,
 * and then resets what the process holds in memory.
 */
#include "game/persistence/player_progress_helper.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/storage/data_directory.h"
#include "engine/storage/file_io.h"
#include "engine/storage/preferences.h"
#include "game/analytics/publisher_analytics.h"
#include "game/persistence/player_stats.h"
#include "game/persistence/save_codec.h"
#include "game/persistence/save_copies.h"

namespace game {
namespace {

constexpr const char* kSaveFileName = "vexpp";
constexpr const char* kBackupFileName = "vexpp.bak";

// Removes a file the game keeps; answers why it is still there, or empty when it is gone (or was
// never there).
std::string Remove(const std::filesystem::path& path) {
    struct stat info {};
    // lstat looks at the link itself, so a link whose target is missing is still found and
    // removed. ENOENT means there was nothing to remove, which counts as success.
    if (::lstat(path.c_str(), &info) != 0) return errno == ENOENT ? "" : std::strerror(errno);
    // A link is a name in the data directory: it goes, its target stays.
    if (!S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode))
        return S_ISDIR(info.st_mode) ? "it is a folder, not a file the game made"
                                     : "it is not a file the game made";
    // A file that vanished between the lstat and this call also counts as gone.
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return "";
    return std::strerror(errno);
}

}  // namespace

std::filesystem::path PlayerProgressHelper::SaveFilePath() {
    return engine::DataDirectory::File(kSaveFileName);
}

std::filesystem::path PlayerProgressHelper::BackupFilePath() {
    return engine::DataDirectory::File(kBackupFileName);
}

PlayerProgress PlayerProgressHelper::ReadPlayerProgress() {
    return SaveRun::Current().Read();
}

std::uint64_t PlayerProgressHelper::QueueSave(const PlayerProgress& record) {
    return SaveRun::Current().Queue(record);
}

bool PlayerProgressHelper::SavePlayerProgress(const PlayerProgress& record) {
    return SaveRun::Current().Save(record);
}

void PlayerProgressHelper::FinishSaves() {
    SaveRun::Current().Finish();
}

const SaveFileState& PlayerProgressHelper::State() {
    return SaveRun::Current().State();
}

void PlayerProgressHelper::ResetState() {
    SaveRun::Current().Reset();
}

std::string PlayerProgressHelper::ToJsonText(const PlayerProgress& record) {
    return SaveCodec::ToJsonText(record);
}

std::optional<PlayerProgress> PlayerProgressHelper::FromJsonText(std::string_view text) {
    auto read = SaveCodec::FromJsonText(text);
    // Only the record is handed on; whatever else the codec's result carries is dropped here.
    return read ? std::optional<PlayerProgress>(std::move(read->record)) : std::nullopt;
}

std::optional<PlayerProgress> PlayerProgressHelper::FromFileContent(std::string_view bytes) {
    auto read = SaveCodec::FromFileContent(bytes);
    return read ? std::optional<PlayerProgress>(std::move(read->record)) : std::nullopt;
}

std::vector<PlayerProgressHelper::Left> PlayerProgressHelper::ClearAllGameFiles() {
    const std::filesystem::path save = SaveFilePath();
    // The backup too, else a later damaged save would bring back the record this cleared.
    std::vector<std::filesystem::path> files = {save, BackupFilePath()};
    // Bad copies are numbered, so the ones present are looked up instead of being listed by name.
    for (const auto& bad : BadCopies::Existing(save)) files.push_back(bad);
    files.push_back(JsonLinesAnalytics::FilePath());
    const std::filesystem::path preferences = engine::Preferences::FilePath();
    files.push_back(preferences);
    // Appending with += adds no separator, so the result is a sibling file with ".bad" at the end
    // of its name. It works on a temporary copy, which leaves the preferences path itself
    // unchanged.
    files.push_back(std::filesystem::path(preferences) += ".bad");
    const std::filesystem::path stats = StatsFile::FilePath();
    files.push_back(stats);
    for (const auto& bad : BadCopies::Existing(stats)) files.push_back(bad);
    std::vector<Left> left;
    for (const auto& file : files)
        if (std::string why = Remove(file); !why.empty()) left.push_back({file, std::move(why)});
    // What this process still holds of the preferences goes with the file.
    engine::Preferences::Reset();
    // Without this the old stats would stay in memory, and the next recorded game would write them
    // back to disk.
    StatsFile::Reset();
    return left;
}

}  // namespace game
