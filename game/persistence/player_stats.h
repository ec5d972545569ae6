// The player's own record of their games: per board size how many were played, won and lost, the
// best score, the highest piece and the longest chain; the last 20 games (moves and score); and the
// day's board of each size. It lives in its own file beside the preferences (stats.json), never in
// the save: it belongs to this install as the preferences do, and a save restored from its backup
// leaves it as it is.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace game {

// One game played to its result screen.
struct GameResult {
    std::string size;  // "3x3", "4x4"
    bool won = false;
    int moves = 0;
    int score = 0;
    std::int64_t highest = 0;
    int longestChain = 0;
    // The day's board: its date (YYYY-MM-DD, UTC); empty for any other level.
    std::string daily;
};

struct PlayerStats {
    static constexpr size_t kRecentGames = 20;

    struct PerSize {
        int played = 0;
        int won = 0;
        int lost = 0;
        int bestScore = 0;
        std::int64_t highest = 0;
        int longestChain = 0;
        bool operator==(const PerSize&) const = default;
    };
    struct Recent {
        std::string size;
        int moves = 0;
        int score = 0;
        bool operator==(const Recent&) const = default;
    };
    // The day's board of one size: the last day it was played, how that game went, the best ever.
    struct Daily {
        std::string date;
        int score = 0;
        int moves = 0;
        std::int64_t highest = 0;
        int best = 0;
        bool operator==(const Daily&) const = default;
    };
    // The game in play (past the tutorial) as far as it had gone when the record was last written: a
    // run that takes its board up again from the save goes on counting from there.
    struct InPlay {
        std::string size;
        std::string daily;  // the day's board's date; empty for any other level
        int moves = 0;
        int longestChain = 0;
        std::int64_t highest = 0;
        bool operator==(const InPlay&) const = default;
    };

    std::map<std::string, PerSize> sizes;
    std::deque<Recent> recent;  // oldest first, at most kRecentGames
    std::map<std::string, Daily> daily;
    std::optional<InPlay> inPlay;

    // A game played to its end: counted, and no longer in play.
    void Add(const GameResult& game);
    // Over the recent games; 0 when there are none.
    double AverageMoves() const;
    double AverageScore() const;
    // Whether the day's board of this size was played on that date.
    bool PlayedDaily(const std::string& size, std::string_view date) const;

    std::string ToJsonText() const;
    // nullopt when the text is not a stats record (not JSON, not an object, a field of the wrong
    // kind); `problem` says why.
    static std::optional<PlayerStats> FromJsonText(std::string_view text, std::string& problem);
    bool operator==(const PlayerStats&) const = default;
};

// The stats file of the data directory, read once and kept in memory; each game is written at once
// by atomic replace. A file that cannot be read as stats is kept aside (stats.json.bad, as the save's
// bad copies rotate) and a fresh record starts; one that is there but cannot be opened is left alone
// and this run keeps its stats in memory only.
class StatsFile {
public:
    static constexpr const char* kFileName = "stats.json";
    static std::filesystem::path FilePath();

    static const PlayerStats& Get();
    // Adds the game and writes the file; false (logged) when it could not be written.
    static bool Record(const GameResult& game);
    // The day's board of this size was begun on that date: it is not offered again that day.
    static bool MarkDailyStarted(const std::string& size, const std::string& date);
    // The game in play now (none: no game of the record is); written only when it changed.
    static bool KeepInPlay(const std::optional<PlayerStats::InPlay>& game);
    // Forgets what is in memory; the next Get reads the data directory again.
    static void Reset();
};

}  // namespace game
