// The built-in player (--autoplay N): each time the game accepts input again it reads the board and
// flicks a piece at a finger's speed (kFlickCellsPerSecond, whatever the host's step), preferring a drag that
// makes a counted merge, then one that makes any merge, else a random one; on a result screen it clicks
// "Next". It stops after N valid moves, when its level is lost (with
// --games G: after G games, clicking "Next" after a loss too), or when the game stops taking its
// moves, and reports what happened as one JSON line. Whenever the game takes input again it checks
// the board (FindBoardFaults) and counts the faulty boards it found.
#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/hosts/headless_host.h"
#include "game/tools/game_driver.h"
#include "game/tools/game_probe.h"

namespace game {

struct InputData;

struct AutoplayReport {
    int moves = 0;   // valid moves the game took
    int levels = 0;  // levels played (the first one and every one reached through "Next")
    // Per game (a level played to its result screen, won or lost): its valid moves, and its score as
    // the result screen opened. A game the run stopped in the middle of is not among them.
    std::vector<int> gameMoves;
    std::vector<int> gameScores;
    int merges = 0;               // pieces that levelled up
    int bestChain = 0;            // the longest chain of counted merges
    std::int64_t highest = 0;     // the highest value seen on the board
    int score = 0;                // the game's score at the end
    double simulatedSeconds = 0;  // game time at the end
    double wallSeconds = 0;
    // The settled boards the player met (once each, when it was about to choose a drag), and those
    // of them on which no drag makes a merge that counts.
    int settledBoards = 0;
    int deadBoards = 0;
    // Boards found faulty (FindBoardFaults) when the game took input again, and the first fault.
    int faultyBoards = 0;
    std::string firstBoardFault;
    // The wall time of each frame the run took (the game's logic, no drawing), in microseconds.
    engine::FrameTimes frameMicroseconds;
    // "moves", "games", "lost", "stuck" (no settle), "refused" (no move taken), "quit"
    std::string end;

    int Games() const { return static_cast<int>(gameMoves.size()); }
    double MovesPerWallSecond() const { return wallSeconds > 0 ? moves / wallSeconds : 0; }
    nlohmann::ordered_json Json() const;

    // The value below which `percent` (0 to 100) of the values lie, interpolated linearly between the
    // two nearest ranks (the median of 1, 2, 3, 4 is 2.5); none for no values.
    static std::optional<double> Percentile(std::vector<int> values, int percent);
    // {"median":M,"p90":P,"max":X}, each null for no values.
    static nlohmann::ordered_json Spread(const std::vector<int>& values);
    // {"frames":N,"p50":M,"p99":P,"max":X}, the figures null for no values.
    static nlohmann::ordered_json FrameSpread(const engine::FrameTimes& times);
};

class AutoPlayer {
public:
    // A quick finger: a piece crosses this many cells a second, so a drag over the whole board takes
    // a fifth of a second.
    static constexpr double kFlickCellsPerSecond = 20;
    // The frames a flick over `cells` takes at `step` seconds a frame: at least one.
    static int FlickFrames(double cells, double step);

    // `seed` seeds the player's own choices, so the game's random source is not disturbed by them.
    AutoPlayer(GameDriver& driver, std::uint64_t seed);
    ~AutoPlayer();
    AutoPlayer(const AutoPlayer&) = delete;
    AutoPlayer& operator=(const AutoPlayer&) = delete;

    // Plays until `moves` valid moves; with `games`, on through every result screen (a lost level's
    // too) until that many games have ended, else until the first lost level.
    AutoplayReport Play(int moves, std::optional<int> games = std::nullopt);

    // The choice, on plain values (columns from the left, bottom to top).
    struct Drag {
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        bool operator==(const Drag&) const = default;
    };
    enum class Kind { Counted = 0, Merge = 1, Plain = 2 };
    // Every drag of a piece along its row or column to another cell.
    static std::vector<Drag> CandidateDrags(const BoardValues& values);
    // The values after the drag: the piece lands on the target cell and the pieces it passes move one
    // cell back towards where it came from.
    static BoardValues AfterDrag(const BoardValues& values, const Drag& drag);
    // The size of the largest group of equal, edge-adjacent pieces.
    static int LargestGroup(const BoardValues& values);
    static Kind Classify(const BoardValues& values, const Drag& drag, int mergeThreshold);
    // The best kind available, chosen at random among the drags of that kind; none when every
    // candidate is excluded.
    static std::optional<Drag> Choose(const BoardValues& values, int mergeThreshold,
                                      const std::vector<Drag>& excluded, std::mt19937_64& random);

    // Bus handlers (public for the bus; not for callers).
    void OnInputDone(std::shared_ptr<InputData> record, bool validMove);
    void OnNodeMerge(std::int64_t value);
    void OnMergeFeedbackFinal(int combo);
    void OnLevelLoose();

private:
    GameDriver& driver_;
    std::mt19937_64 random_;
    int validMoves_ = 0;
    int merges_ = 0;
    int bestChain_ = 0;
    std::int64_t highest_ = 0;
    bool lost_ = false;
};

}  // namespace game
