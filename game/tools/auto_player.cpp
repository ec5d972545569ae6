/*
 * Plays the game through a GameDriver and measures how it went. The play loop lets the game
 * settle, reads the board through the probe, picks a drag and flicks it, and starts again. The bus
 * handlers run while the driver advances the game and leave their findings in the member counters
 * and the lost flag, which the loop reads between its steps. Choosing a drag works on plain board
 * values and an explicit random source, so it needs no running game. The totals end up in an
 * AutoplayReport, which turns itself into JSON.
 */
#include "game/tools/auto_player.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/scene.h"
#include "engine/events/event_bus.h"
#include "engine/hosts/headless_host.h"
#include "game/board/merge_moves.h"
#include "game/core/message.h"
#include "game/tools/board_faults.h"

namespace game {
namespace {

// Takes the first column's height for the whole board, so callers must pass columns of equal
// height. No columns gives 0.
int Rows(const BoardValues& values) {
    return values.empty() ? 0 : static_cast<int>(values[0].size());
}

// An empty board gives 0, which leaves the running maximum in Play as it was.
std::int64_t Highest(const BoardValues& values) {
    std::int64_t highest = 0;
    for (const auto& column : values)
        for (std::int64_t v : column) highest = std::max(highest, v);
    return highest;
}

}  // namespace

// An ordered_json keeps its keys in the order they are inserted, so the statements below fix the
// order of the report line. Moving one changes the output.
nlohmann::ordered_json AutoplayReport::Json() const {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["autoplay"] = end;
    j["moves"] = moves;
    j["levels"] = levels;
    j["games"] = Games();
    j["gameMoves"] = Spread(gameMoves);
    j["gameScores"] = Spread(gameScores);
    // Each game's own figures, in the order played, for whoever draws their distribution.
    nlohmann::ordered_json perGame = nlohmann::ordered_json::array();
    // Play appends to both lists together, so they normally match; the double bound keeps the
    // indexing valid for a report filled in by hand.
    for (size_t i = 0; i < gameMoves.size() && i < gameScores.size(); ++i)
        perGame.push_back(
            nlohmann::ordered_json::object({{"moves", gameMoves[i]}, {"score", gameScores[i]}}));
    j["perGame"] = std::move(perGame);
    j["merges"] = merges;
    j["bestChain"] = bestChain;
    j["highest"] = highest;
    j["score"] = score;
    j["simulatedSeconds"] = simulatedSeconds;
    j["wallSeconds"] = wallSeconds;
    j["movesPerWallSecond"] = MovesPerWallSecond();
    j["settledBoards"] = settledBoards;
    j["deadBoards"] = deadBoards;
    j["faultyBoards"] = faultyBoards;
    // The key is left out when no fault was found, so a reader must not expect it to be present.
    if (!firstBoardFault.empty()) j["firstBoardFault"] = firstBoardFault;
    j["frameMicroseconds"] = FrameSpread(frameMicroseconds);
    return j;
}

nlohmann::ordered_json AutoplayReport::FrameSpread(const engine::FrameTimes& times) {
    const auto number = [](std::optional<int> v) { return v ? nlohmann::ordered_json(*v) : nullptr; };
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["frames"] = times.frames;
    j["p50"] = number(times.Percentile(50));
    j["p99"] = number(times.Percentile(99));
    // Without frames a maximum would be a made-up figure, so it becomes null like the percentiles.
    j["max"] = times.frames == 0 ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(times.max);
    return j;
}

int AutoPlayer::FlickFrames(double cells, double step) {
    // With a step of 1/60 a frame covers a third of a cell, so 4 cells take 12 frames. The small
    // subtraction stops a quotient that rounding left just above 12 from becoming 13. Zero cells
    // still give one frame.
    return std::max(1, static_cast<int>(std::ceil(std::abs(cells) / (kFlickCellsPerSecond * step) - 1e-9)));
}

// Takes the list by value because it sorts it; Spread's callers keep their playing order. For 1,
// 2, 3, 4 at 50 percent the rank is 50 * 3 = 150 hundredths: index 1 plus 50 hundredths of the
// step from 2 to 3, so (200 + 50) / 100 = 2.5.
std::optional<double> AutoplayReport::Percentile(std::vector<int> values, int percent) {
    if (values.empty()) return std::nullopt;
    std::sort(values.begin(), values.end());
    // In hundredths of a rank, so the one division at the end gives the nearest double (19.2, not
    // 19.200000000000003).
    const long long rank = static_cast<long long>(std::clamp(percent, 0, 100)) * (values.size() - 1);
    const auto below = static_cast<size_t>(rank / 100);
    // At 100 percent, or with a single value, there is no next rank. The index stays on the last
    // value, and the remainder is 0, so the step adds nothing.
    const size_t above = std::min(below + 1, values.size() - 1);
    const long long step = static_cast<long long>(values[above]) - values[below];
    return static_cast<double>(values[below] * 100LL + step * (rank % 100)) / 100.0;
}

nlohmann::ordered_json AutoplayReport::Spread(const std::vector<int>& values) {
    const auto number = [](std::optional<double> v) { return v ? nlohmann::ordered_json(*v) : nullptr; };
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["median"] = number(Percentile(values, 50));
    j["p90"] = number(Percentile(values, 90));
    j["max"] = values.empty() ? nlohmann::ordered_json(nullptr)
                              : nlohmann::ordered_json(*std::max_element(values.begin(), values.end()));
    return j;
}

// The bus is given this object's address, so the player must stay where it is while subscribed;
// the header deletes copying.
AutoPlayer::AutoPlayer(GameDriver& driver, std::uint64_t seed) : driver_(driver), random_(seed) {
    engine::Bus().Subscribe(Message::OnInputDone, this, &AutoPlayer::OnInputDone);
    engine::Bus().Subscribe(Message::OnNodeMerge, this, &AutoPlayer::OnNodeMerge);
    engine::Bus().Subscribe(Message::OnMergeFeedbackFinal, this, &AutoPlayer::OnMergeFeedbackFinal);
    engine::Bus().Subscribe(Message::OnLevelLoose, this, &AutoPlayer::OnLevelLoose);
}

// Each subscription of the constructor is taken back here, or a later broadcast would call into a
// destroyed player.
AutoPlayer::~AutoPlayer() {
    engine::Bus().Unsubscribe(Message::OnInputDone, this, &AutoPlayer::OnInputDone);
    engine::Bus().Unsubscribe(Message::OnNodeMerge, this, &AutoPlayer::OnNodeMerge);
    engine::Bus().Unsubscribe(Message::OnMergeFeedbackFinal, this, &AutoPlayer::OnMergeFeedbackFinal);
    engine::Bus().Unsubscribe(Message::OnLevelLoose, this, &AutoPlayer::OnLevelLoose);
}

// A refused move leaves the counter alone, and that is how Play tells a refusal from a move.
void AutoPlayer::OnInputDone(std::shared_ptr<InputData> /*record*/, bool validMove) {
    if (validMove) ++validMoves_;
}

// Catches values made in the middle of a chain, which Play would miss because it looks at the
// board only between its moves.
void AutoPlayer::OnNodeMerge(std::int64_t value) {
    ++merges_;
    highest_ = std::max(highest_, value);
}

void AutoPlayer::OnMergeFeedbackFinal(int combo) {
    bestChain_ = std::max(bestChain_, combo);
}

// The flag stays up until Play has clicked through to the next level.
void AutoPlayer::OnLevelLoose() {
    lost_ = true;
}

// The order of the checks in the loop decides the reported end. A finished game is recorded before
// any limit is tested, so a game that ends on the last allowed move still counts. The counters
// belong to the player, and Play only reads them.
AutoplayReport AutoPlayer::Play(int moves, std::optional<int> games) {
    const auto started = std::chrono::steady_clock::now();
    driver_.Host().SetFrameTiming(true);
    const GameProbe& probe = driver_.Probe();
    AutoplayReport report;
    report.levels = 1;
    std::vector<Drag> refused;  // drags the game did not take since its last valid move
    int gameStart = 0;          // valid moves before the running game
    bool gameEnded = false;     // the running game has ended and its figures are taken
    bool settled = driver_.Settle();
    while (true) {
        // Also covers the starting board and freshly spawned pieces, which no merge event
        // announces.
        highest_ = std::max(highest_, Highest(probe.Values()));
        if (!driver_.Running()) {
            report.end = "quit";
            break;
        }
        // Either source is enough: the event may have been broadcast during the last settle, or
        // the probe may see the loss in the game's state.
        const bool lost = lost_ || probe.LevelLost();
        const bool result = probe.ResultScreenOpen();
        // A lost game passes here twice, once at the loss and again when its result screen is
        // open. The flag makes sure that its figures are taken once.
        if ((lost || result) && !gameEnded) {
            // The move counter runs across games, so with 57 valid moves in all and 20 before this
            // game, the game took 37.
            report.gameMoves.push_back(validMoves_ - gameStart);
            report.gameScores.push_back(probe.Score());
            gameEnded = true;
        }
        // Tested before the loss check, so a run with a game limit ends as "games" even if the
        // last game was lost.
        if (games && report.Games() >= *games) {
            report.end = "games";
            break;
        }
        if (lost && !games) {
            report.end = "lost";
            break;
        }
        // A failed settle matters only in mid-game; a loss or a result screen has its own handling
        // below.
        if (!settled && !lost && !result) {
            report.end = "stuck";
            break;
        }
        if (validMoves_ >= moves) {
            report.end = "moves";
            break;
        }
        if (lost && !result) {
            // The lose screen opens a moment after the loss.
            if (!driver_.Settle() || !probe.ResultScreenOpen()) {
                report.end = "stuck";
                break;
            }
            // Goes round again with the result screen open, so that the next pass clicks "Next".
            continue;
        }
        if (result) {
            // A non-empty answer from the driver is treated as a failure, here and for the flick
            // below.
            if (!driver_.ClickNext().empty()) {
                report.end = "stuck";
                break;
            }
            ++report.levels;
            // The refusals belonged to the old board and would wrongly rule out drags on the new
            // one.
            refused.clear();
            lost_ = false;
            gameEnded = false;
            gameStart = validMoves_;
            // The next level must take input before the loop reads the state again: the finished
            // level's loss would otherwise count as a second game.
            if (!driver_.Settle()) {
                report.end = "stuck";
                break;
            }
            settled = true;
            continue;
        }
        const BoardValues values = probe.Values();
        // A refused drag leaves the same board: it is counted once.
        if (refused.empty()) {
            ++report.settledBoards;
            if (!AnyDragMakesMerge(values, CountedGroupSize(probe.MergeThreshold()))) ++report.deadBoards;
        }
        std::optional<Drag> drag = Choose(values, probe.MergeThreshold(), refused, random_);
        if (!drag) {
            report.end = "refused";
            break;
        }
        // Remembered so that the handler's count after the flick shows whether the game took the
        // drag.
        const int before = validMoves_;
        // A drag runs along one axis, so one of the two terms is 0 and the sum is its length in
        // cells.
        const int cells = std::abs(drag->x2 - drag->x1) + std::abs(drag->y2 - drag->y1);
        const int frames = FlickFrames(cells, driver_.Host().Step());
        if (!driver_.Flick(drag->x1, drag->y1, drag->x2, drag->y2, frames).empty()) {
            report.end = "stuck";
            break;
        }
        settled = driver_.Settle();
        // The board is checked only when it is at rest and taking input; while pieces move, or a
        // result screen holds the input, a mismatch would mean nothing.
        if (settled && probe.InputAccepted()) {
            if (std::vector<std::string> faults = FindBoardFaults(driver_.Host().GetScene());
                !faults.empty()) {
                ++report.faultyBoards;
                if (report.firstBoardFault.empty()) report.firstBoardFault = faults.front();
            }
        }
        // A valid move changes the board, so earlier refusals no longer apply. A refused drag is
        // excluded instead, and since the candidates are finite, a game that refuses them all ends
        // the loop as "refused".
        if (validMoves_ > before)
            refused.clear();
        else
            refused.push_back(*drag);
    }
    report.moves = validMoves_;
    report.merges = merges_;
    report.bestChain = bestChain_;
    report.highest = highest_;
    report.score = probe.Score();
    report.simulatedSeconds = driver_.Host().GetScene().clock.time;
    report.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    driver_.Host().SetFrameTiming(false);
    report.frameMicroseconds = driver_.Host().FrameMicroseconds();
    return report;
}

// Each piece yields one drag for every other cell of its row and column: on a full board of 4
// columns and 5 rows that is 3 + 4 = 7 per piece, 140 in all. The order is fixed, and seeded runs
// depend on it because Choose picks by index.
std::vector<AutoPlayer::Drag> AutoPlayer::CandidateDrags(const BoardValues& values) {
    std::vector<Drag> drags;
    const int columns = static_cast<int>(values.size()), rows = Rows(values);
    for (int x = 0; x < columns; ++x)
        for (int y = 0; y < rows; ++y) {
            if (values[x][y] == 0) continue;
            for (int to = 0; to < columns; ++to)
                if (to != x) drags.push_back({x, y, to, y});
            for (int to = 0; to < rows; ++to)
                if (to != y) drags.push_back({x, y, x, to});
        }
    return drags;
}

// Turns the two end cells into an axis and a signed distance: from (4,1) to (1,1) is -3 along the
// row.
BoardValues AutoPlayer::AfterDrag(const BoardValues& values, const Drag& d) {
    const bool alongRow = d.y1 == d.y2;
    return game::AfterDrag(values, d.x1, d.y1, alongRow, alongRow ? d.x2 - d.x1 : d.y2 - d.y1);
}

int AutoPlayer::LargestGroup(const BoardValues& values) {
    return game::LargestGroup(values);
}

// The counted size is tested first, so a group that meets both limits comes out as Counted.
AutoPlayer::Kind AutoPlayer::Classify(const BoardValues& values, const Drag& drag, int mergeThreshold) {
    const bool alongRow = drag.y1 == drag.y2;
    const int group = game::LargestGroupAfterDrag(values, drag.x1, drag.y1, alongRow,
                                                  alongRow ? drag.x2 - drag.x1 : drag.y2 - drag.y1);
    if (group >= CountedGroupSize(mergeThreshold)) return Kind::Counted;
    if (group >= mergeThreshold) return Kind::Merge;
    return Kind::Plain;
}

// Keeps the drags of the best kind met so far. For the kinds Plain, Merge, Plain, Merge the list
// is restarted at the first Merge, skips the second Plain and ends with two entries. The random
// source is not drawn from when nothing is left to choose.
std::optional<AutoPlayer::Drag> AutoPlayer::Choose(const BoardValues& values, int mergeThreshold,
                                                   const std::vector<Drag>& excluded,
                                                   std::mt19937_64& random) {
    std::vector<Drag> best;
    Kind bestKind = Kind::Plain;
    for (const Drag& drag : CandidateDrags(values)) {
        if (std::find(excluded.begin(), excluded.end(), drag) != excluded.end()) continue;
        const Kind kind = Classify(values, drag, mergeThreshold);
        // A smaller Kind is a better one, so the order of the enum matters. The test for an empty
        // list lets the first drag in even when it is Plain, the starting value.
        if (best.empty() || kind < bestKind) {
            best.assign(1, drag);
            bestKind = kind;
        } else if (kind == bestKind) {
            best.push_back(drag);
        }
    }
    if (best.empty()) return std::nullopt;
    // Plain modulo, not a distribution object: a seeded run then picks the same on every library.
    return best[static_cast<size_t>(random() % best.size())];
}

}  // namespace game
