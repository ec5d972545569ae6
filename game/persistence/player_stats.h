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
    // The day's board of one size: the last day it was played, how that game went, the best ever, and
    // whether that day's board is still the board in play (begun and not yet ended or given up), so a
    // game taken up again after a relaunch is still counted as the day's.
    struct Daily {
        std::string date;
        int score = 0;
        int moves = 0;
        std::int64_t highest = 0;
        int best = 0;
        bool inPlay = false;
        bool operator==(const Daily&) const = default;
    };

    std::map<std::string, PerSize> sizes;
    std::deque<Recent> recent;  // oldest first, at most kRecentGames
    std::map<std::string, Daily> daily;

    void Add(const GameResult& game);
    // Over the recent games; 0 when there are none.
    double AverageMoves() const;
    double AverageScore() const;
    // Whether the day's board of this size was played on that date.
    bool PlayedDaily(const std::string& size, std::string_view date) const;
    // The date of the day's board of this size that is in play; empty when none is.
    std::string DailyInPlay(const std::string& size) const;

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
    // Another board is in play now: no day's board is (written only when one was).
    static bool LeaveDailies();
    // Forgets what is in memory; the next Get reads the data directory again.
    static void Reset();
};

}  // namespace game
