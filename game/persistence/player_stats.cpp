/*
 * Keeps the statistics of finished games, the day's boards and the game in play, and stores them
 * as one JSON file. The file is loaded on first use into a single state shared by the StatsFile
 * calls; each change updates that state first and then rewrites the whole file. Reading is all or
 * nothing: one broken field rejects the text, and the file is moved aside before a fresh start. If
 * it can't be opened or moved, the run goes on in memory and the file is not written.
 */
#include "game/persistence/player_stats.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/core/log.h"
#include "engine/storage/data_directory.h"
#include "engine/storage/file_io.h"
#include "engine/storage/json.h"
#include "game/persistence/save_copies.h"

namespace game {
namespace {

// Stats are a few kilobytes; a file far larger is none, and is never read.
constexpr std::uint64_t kMaxBytes = 1u << 20;

// A field read as a count: a whole number from 0 up (to `max`), else the record is broken.
template <class T>
bool ReadCount(const nlohmann::json& object, const char* key, T& into, std::string& problem) {
    // A missing field is no error: the target keeps the default it had, so files written without
    // that field still load.
    const auto it = object.find(key);
    if (it == object.end()) return true;
    // The type is tested first because get would convert a fraction silently. 3.0 is refused as a
    // floating-point number and -1 for its sign; with a 32-bit signed target 2147483648 is refused
    // as too large. An unsigned number beyond the 64-bit signed range turns negative in the
    // conversion and is refused too.
    if (!it->is_number_integer() || it->get<std::int64_t>() < 0 ||
        it->get<std::int64_t>() > static_cast<std::int64_t>(std::numeric_limits<T>::max())) {
        problem = std::string("\"") + key + "\" is not a count";
        return false;
    }
    // The range test above makes this narrowing lossless.
    into = static_cast<T>(it->get<std::int64_t>());
    return true;
}

// Follows the same contract as ReadCount: a missing key leaves the target as it was, and a wrong
// type fills in the problem and fails.
bool ReadText(const nlohmann::json& object, const char* key, std::string& into, std::string& problem) {
    const auto it = object.find(key);
    if (it == object.end()) return true;
    if (!it->is_string()) {
        problem = std::string("\"") + key + "\" is not a text";
        return false;
    }
    into = it->get<std::string>();
    return true;
}

// An object under `key` (none there: empty), else the record is broken.
const nlohmann::json* Part(const nlohmann::json& object, const char* key, bool array, std::string& problem) {
    // A null JSON value iterates as empty, so callers can loop over a missing part without a
    // special case. It is static because its address is returned.
    static const nlohmann::json none;
    const auto it = object.find(key);
    if (it == object.end()) return &none;
    if (array ? !it->is_array() : !it->is_object()) {
        problem = std::string("\"") + key + "\" is not " + (array ? "a list" : "an object");
        return nullptr;
    }
    // Points into the caller's document, so it is valid only as long as that document lives.
    return &*it;
}

struct Loaded {
    PlayerStats stats;
    // False: the file is there but could not be opened; it is left as it is and nothing is written.
    bool writable = true;
};

// Reads the stats file and decides whether this run may write it. A missing or good file returns
// early; an oversized or unreadable one falls out of the switch with its problem described and is
// then moved aside.
Loaded Load(const std::filesystem::path& file) {
    Loaded loaded;
    engine::RemoveStaleTemporaries(file);
    engine::FileRead read = engine::ReadFileChecked(file, kMaxBytes);
    std::string problem;
    switch (read.status) {
        case engine::FileRead::Status::Missing:
            // A first run: empty stats, and still writable, so the first change creates the file.
            return loaded;
        case engine::FileRead::Status::CannotOpen:
            engine::Log::Warning("stats: cannot read " + file.string() + " (" + read.problem +
                                 "); this run's games are not kept");
            // The contents are unknown and may be good, so writing fresh stats over them could
            // destroy them.
            loaded.writable = false;
            return loaded;
        case engine::FileRead::Status::TooLarge:
            problem = "is " + std::to_string(read.size) + " bytes, far more than stats hold";
            break;
        case engine::FileRead::Status::Read:
            if (auto stats = PlayerStats::FromJsonText(read.bytes, problem)) {
                loaded.stats = std::move(*stats);
                return loaded;
            }
            // Wraps the parser's reason, so the warning below reads as one sentence after the file
            // name.
            problem = "cannot be read as stats (" + problem + ")";
            break;
    }
    std::string why;
    // Writing is allowed only once the old file is safe under another name; otherwise the next
    // save would replace the only copy.
    const std::filesystem::path kept = BadCopies::KeepAside(file, why);
    if (kept.empty()) {
        engine::Log::Warning("stats: " + file.string() + " " + problem + " and could not be kept aside (" +
                             why + "); this run's games are not kept");
        loaded.writable = false;
    } else {
        engine::Log::Warning("stats: " + file.string() + " " + problem + "; kept as " +
                             kept.filename().string() + ", starting fresh");
    }
    return loaded;
}

// The loaded file as the process sees it. The path is fixed at load time, so later writes go to
// the file that was read.
struct FileState {
    bool loaded = false;
    bool writable = true;
    std::filesystem::path file;
    PlayerStats stats;
};

// Built on first use, so it doesn't depend on the order in which static objects of other files are
// initialised.
FileState& State() {
    static FileState state;
    return state;
}

// Loads the file once and afterwards returns the same state. A failed load counts as loaded too,
// so the file is not read again, or its warning repeated, at every call.
FileState& LoadedState() {
    FileState& state = State();
    if (!state.loaded) {
        state.file = StatsFile::FilePath();
        Loaded read = Load(state.file);
        state.stats = std::move(read.stats);
        state.writable = read.writable;
        state.loaded = true;
    }
    return state;
}

}  // namespace

// Folds one finished game into the totals of its board size, the recent list and, for a daily
// game, the day's entry. It changes memory only; StatsFile::Record does the writing.
void PlayerStats::Add(const GameResult& game) {
    // Creates a zeroed entry on the first game of a size.
    PerSize& size = sizes[game.size];
    size.played += 1;
    (game.won ? size.won : size.lost) += 1;
    size.bestScore = std::max(size.bestScore, game.score);
    size.highest = std::max(size.highest, game.highest);
    size.longestChain = std::max(size.longestChain, game.longestChain);
    // The newest game goes to the back and the trimming takes from the front, so the list holds
    // the latest games in order.
    recent.push_back({game.size, game.moves, game.score});
    while (recent.size() > kRecentGames) recent.pop_front();
    // An empty date marks a game that was not a daily one.
    if (!game.daily.empty()) {
        Daily& day = daily[game.size];
        day.date = game.daily;
        day.score = game.score;
        day.moves = game.moves;
        day.highest = game.highest;
        // The other fields describe the latest daily game, while best carries over from day to
        // day: with a best of 900, a game of 700 sets score to 700 and leaves best at 900.
        day.best = std::max(day.best, game.score);
    }
    // The finished game is counted now, so its in-play entry must go, or it would remain stored as
    // unfinished.
    inPlay.reset();
}

double PlayerStats::AverageMoves() const {
    // Avoids dividing zero by zero, which would give NaN.
    if (recent.empty()) return 0;
    double sum = 0;
    for (const Recent& game : recent) sum += game.moves;
    // Averages the recent games only, not all games played: moves of 10, 20 and 40 give 70 / 3,
    // about 23.3.
    return sum / static_cast<double>(recent.size());
}

double PlayerStats::AverageScore() const {
    if (recent.empty()) return 0;
    double sum = 0;
    for (const Recent& game : recent) sum += game.score;
    return sum / static_cast<double>(recent.size());
}

bool PlayerStats::PlayedDaily(const std::string& size, std::string_view date) const {
    const auto it = daily.find(size);
    // Compares with the last date stored for this size. MarkDailyStarted stores it at the start,
    // so a daily game counts as played before it is finished.
    return it != daily.end() && it->second.date == date;
}

std::string PlayerStats::ToJsonText() const {
    // The ordered variant keeps keys in the order they are added, where the plain one would sort
    // them.
    nlohmann::ordered_json j;
    j["version"] = 1;
    nlohmann::ordered_json bySize = nlohmann::ordered_json::object();
    for (const auto& [name, s] : sizes)
        bySize[name] = {{"played", s.played},
                        {"won", s.won},
                        {"lost", s.lost},
                        {"bestScore", s.bestScore},
                        {"highestPiece", s.highest},
                        {"longestChain", s.longestChain}};
    j["sizes"] = std::move(bySize);
    nlohmann::ordered_json games = nlohmann::ordered_json::array();
    for (const Recent& g : recent)
        games.push_back({{"size", g.size}, {"moves", g.moves}, {"score", g.score}});
    j["recent"] = std::move(games);
    nlohmann::ordered_json days = nlohmann::ordered_json::object();
    for (const auto& [name, d] : daily)
        days[name] = {{"date", d.date},
                      {"score", d.score},
                      {"moves", d.moves},
                      {"highestPiece", d.highest},
                      {"best", d.best}};
    j["daily"] = std::move(days);
    // The key is left out when no game is in play, and FromJsonText reads its absence the same
    // way.
    if (inPlay)
        j["inPlay"] = {{"size", inPlay->size},
                       {"daily", inPlay->daily},
                       {"moves", inPlay->moves},
                       {"longestChain", inPlay->longestChain},
                       {"highestPiece", inPlay->highest}};
    return engine::JsonDump(j);
}

// Builds the stats in a local value and returns them only when every part has passed, so a caller
// never gets half a record. The keys must match those ToJsonText writes.
std::optional<PlayerStats> PlayerStats::FromJsonText(std::string_view text, std::string& problem) {
    std::string parseError;
    const std::optional<nlohmann::json> parsed = engine::ParseJson(text, &parseError);
    if (!parsed) {
        problem = "not JSON: " + parseError;
        return std::nullopt;
    }
    if (!parsed->is_object()) {
        problem = "not a JSON object";
        return std::nullopt;
    }
    PlayerStats stats;
    const nlohmann::json* bySize = Part(*parsed, "sizes", false, problem);
    const nlohmann::json* games = Part(*parsed, "recent", true, problem);
    const nlohmann::json* days = Part(*parsed, "daily", false, problem);
    // All three parts are looked up before this test, so if both "sizes" and "daily" have the
    // wrong type, the problem names "daily".
    if (!bySize || !games || !days) return std::nullopt;
    for (const auto& [name, s] : bySize->items()) {
        if (!s.is_object()) {
            problem = "the stats of " + name + " are not an object";
            return std::nullopt;
        }
        PerSize& size = stats.sizes[name];
        if (!ReadCount(s, "played", size.played, problem) || !ReadCount(s, "won", size.won, problem) ||
            !ReadCount(s, "lost", size.lost, problem) ||
            !ReadCount(s, "bestScore", size.bestScore, problem) ||
            !ReadCount(s, "highestPiece", size.highest, problem) ||
            !ReadCount(s, "longestChain", size.longestChain, problem))
            return std::nullopt;
    }
    for (const nlohmann::json& g : *games) {
        Recent game;
        if (!g.is_object()) {
            problem = "a recent game is not an object";
            return std::nullopt;
        }
        if (!ReadText(g, "size", game.size, problem) || !ReadCount(g, "moves", game.moves, problem) ||
            !ReadCount(g, "score", game.score, problem))
            return std::nullopt;
        stats.recent.push_back(std::move(game));
    }
    while (stats.recent.size() > kRecentGames) stats.recent.pop_front();
    for (const auto& [name, d] : days->items()) {
        if (!d.is_object()) {
            problem = "the day's board of " + name + " is not an object";
            return std::nullopt;
        }
        Daily& day = stats.daily[name];
        if (!ReadText(d, "date", day.date, problem) || !ReadCount(d, "score", day.score, problem) ||
            !ReadCount(d, "moves", day.moves, problem) ||
            !ReadCount(d, "highestPiece", day.highest, problem) || !ReadCount(d, "best", day.best, problem))
            return std::nullopt;
    }
    // Looked up directly instead of through Part, because a missing game must stay an empty
    // optional and not become a game with default values.
    if (const auto game = parsed->find("inPlay"); game != parsed->end()) {
        if (!game->is_object()) {
            problem = "the game in play is not an object";
            return std::nullopt;
        }
        // Filled in place; if a field fails, the whole local record is discarded with it.
        PlayerStats::InPlay& kept = stats.inPlay.emplace();
        if (!ReadText(*game, "size", kept.size, problem) || !ReadText(*game, "daily", kept.daily, problem) ||
            !ReadCount(*game, "moves", kept.moves, problem) ||
            !ReadCount(*game, "longestChain", kept.longestChain, problem) ||
            !ReadCount(*game, "highestPiece", kept.highest, problem))
            return std::nullopt;
    }
    return stats;
}

std::filesystem::path StatsFile::FilePath() {
    return engine::DataDirectory::File(kFileName);
}

const PlayerStats& StatsFile::Get() {
    return LoadedState().stats;
}

bool StatsFile::Record(const GameResult& game) {
    FileState& state = LoadedState();
    // Comes before the writable test, so the game shows in this run's stats even when it can't be
    // stored.
    state.stats.Add(game);
    if (!state.writable) return false;
    // A write that fails says so in the log itself; the stats stay in memory for the run.
    return engine::WriteFileAtomic(state.file, state.stats.ToJsonText());
}

// Stores the date when the day's game begins, so PlayedDaily answers true even if the game is
// never finished.
bool StatsFile::MarkDailyStarted(const std::string& size, const std::string& date) {
    FileState& state = LoadedState();
    PlayerStats::Daily& day = state.stats.daily[size];
    day.date = date;
    // Clears the previous day's result but leaves best alone, since it spans days.
    day.score = day.moves = 0;
    day.highest = 0;
    if (!state.writable) return false;
    return engine::WriteFileAtomic(state.file, state.stats.ToJsonText());
}

bool StatsFile::KeepInPlay(const std::optional<PlayerStats::InPlay>& game) {
    FileState& state = LoadedState();
    // An unchanged game needs no write, so repeated calls with the same value don't touch the
    // disk.
    if (state.stats.inPlay == game) return true;
    state.stats.inPlay = game;
    if (!state.writable) return false;
    return engine::WriteFileAtomic(state.file, state.stats.ToJsonText());
}

// Forgets everything in memory without writing. The next call finds loaded false, asks for the
// path again and reads the file anew.
void StatsFile::Reset() {
    State() = FileState{};
}

}  // namespace game
