// The check cycle after every move and every refill: merge searches in timed rounds, each counted
// merge, the chain's end and a fruitless move put to the level's rules (`LevelRules`) and what they
// answer announced, the refill request, and the dimming masks.
#include <string>

#include "engine/core/log.h"
#include "engine/events/event_bus.h"
#include "game/board/board.h"
#include "game/board/board_slot.h"
#include "game/board/node.h"
#include "game/board/node_data_table.h"
#include "game/config/gameplay_configuration.h"
#include "game/core/game_context.h"
#include "game/core/message.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/gameplay/level_rules.h"
#include "game/input/input_data.h"

namespace game {

namespace {
// Seconds. The first follows a round that returned results, the second delays a whole-board check
// before its first search.
constexpr double kRoundWait = 0.35;
constexpr double kWholeBoardWait = 0.25;

std::string ListText(const std::vector<int>& list) {
    std::string text = "[";
    for (size_t i = 0; i < list.size(); ++i) text += (i ? ", " : "") + std::to_string(list[i]);
    return text + "]";
}

// A value created by a merge during the run joins the list, so reading its length every round visits it.
std::int64_t ValueAt(const std::vector<std::int64_t>& values, size_t i) {
    return i < values.size() ? values[i] : 0;
}
}  // namespace

void GameplayManager::OnBoardReady() {
    // Two checks side by side would merge the same flying pieces twice and reset the combo while the
    // other still counts.
    if (wholeBoardCheckWaiting) return;
    StartCheck(CheckWholeBoardFromLowerToHigherRoutine());
}

// An invalid move ends here, with no check started and no extra move spent. The record is moved
// into the routine, which keeps it alive across its waits.
void GameplayManager::OnInputDone(std::shared_ptr<InputData> record, bool validMove) {
    if (!validMove || !record) return;
    if (GameContext::Of(*this).GameplayConfig().CheckBoardFromLowerToHigher)
        StartCheck(CheckBoardFromLowerToHigherRoutine(std::move(record)));
    else
        StartCheck(CheckBoardRoutine(std::move(record)));
}

void GameplayManager::OnUserNodePutDown(Node* node) {
    ShowMasks(node, false);
}

void GameplayManager::StartCheck(engine::Routine routine) {
    const engine::RoutineHandle handle = StartRoutine(std::move(routine));
    // Dropping finished handles at each start keeps the list short. The new routine is listed only
    // if it has not already ended.
    std::erase_if(checkRoutines, [this](engine::RoutineHandle h) { return !IsRunning(h); });
    if (IsRunning(handle)) checkRoutines.push_back(handle);
}

void GameplayManager::StopChecks() {
    for (engine::RoutineHandle handle : checkRoutines) StopRoutine(handle);
    checkRoutines.clear();
    // A stopped routine never reaches its own line that clears this flag, and a flag left set
    // would make OnBoardReady ignore later refills.
    wholeBoardCheckWaiting = false;
}

// Asks each handle, since finished ones stay in the list until the next StartCheck.
bool GameplayManager::IsCheckRunning() const {
    for (engine::RoutineHandle handle : checkRoutines)
        if (IsRunning(handle)) return true;
    return false;
}

void GameplayManager::CountMerges(const std::vector<int>& results) {
    for (size_t j = 0; j < results.size(); ++j) {
        // The rules get the merge's position within this round, and a null answer means it is not
        // counted, so nothing is announced.
        const ScoreChange* change = Rules().CountMerge(static_cast<int>(j), results[j]);
        if (!change) continue;
        // Read before the broadcast, so that listeners to the feedback cannot alter whether this
        // merge wins.
        const bool won = change->tutorialWon;
        engine::Bus().Broadcast(Message::OnMergeFeedback, change->points);
        if (won) engine::Bus().Broadcast(Message::OnLevelWin);
    }
}

void GameplayManager::EndChain() {
    AnnounceChainEnd(Rules().EndChain());
}

void GameplayManager::AnnounceChainEnd(ScoreChange change) {
    // A copy: what the announcement sets off may ask the rules again.
    engine::Bus().Broadcast(Message::OnMergeFeedbackFinal, change.chain);
    if (change.unlocked4x4) engine::Bus().Broadcast(Message::On4x4Unlocked);
}

// Built anew for each call, so anything that must last between calls has to live outside the
// LevelRules object.
LevelRules GameplayManager::Rules() {
    return LevelRules(*this, GameContext::Of(*this).Record(), GameContext::Of(*this).GameplayConfig());
}

// The check routines poll this each frame before OnBoardCheckDone, so that message never goes out
// while a piece on the board is still flying into a merge.
bool GameplayManager::AnyNodeFlying() const {
    Board* board = currentBoard.Get();
    if (!board) return false;
    for (int x = 0; x < board->ColumnCount(); ++x)
        for (int y = 0; y < board->RowCount(x); ++y)
            if (BoardSlot* slot = board->SlotAt(x, y))
                if (Node* node = slot->CurrentNode.Get(); node && node->flyingIntoMerge) return true;
    return false;
}

// Repeats the same search until it returns nothing. A move whose first two searches give results
// waits twice, 0.7 seconds in all, and the third search ends the loop.
engine::Routine GameplayManager::CheckBoardRoutine(std::shared_ptr<InputData> record) {
    engine::Bus().Broadcast(Message::LockInput, true);
    for (;;) {
        const std::vector<int> results = FindMerges(*record);
        engine::Log::Debug("FindMerges: " + ListText(results));
        if (results.empty()) break;
        CountMerges(results);
        co_await engine::Seconds(kRoundWait);
    }
    while (AnyNodeFlying()) co_await engine::NextFrame();
    engine::Bus().Broadcast(Message::OnBoardCheckDone);
    // A new board starts at -1 and the chain's end brings it back, so a move is charged only when
    // no combo is running.
    if (globalCombo == -1) SpendExtraMove();
}

// Makes a single pass over the values instead of repeating one search. The list is read again
// after each wait, so a value added further on is still reached in this pass.
engine::Routine GameplayManager::CheckBoardFromLowerToHigherRoutine(std::shared_ptr<InputData> record) {
    engine::Bus().Broadcast(Message::LockInput, true);
    engine::Bus().Broadcast(Message::OnDisableInput);
    int numberOfMerges = 0;
    for (size_t i = 0; i < ascendingNodeTypes.size(); ++i) {
        const std::vector<int> results = FindMergesForNodeType(*record, ValueAt(ascendingNodeTypes, i));
        if (results.empty()) continue;
        // Results of 1 or less do not save the move: {1, 3} adds 3, while {1} alone leaves the sum
        // at 0 and the move is charged below.
        for (int c : results)
            if (c > 1) numberOfMerges += c;
        CountMerges(results);
        co_await engine::Seconds(kRoundWait);
    }
    while (AnyNodeFlying()) co_await engine::NextFrame();
    engine::Bus().Broadcast(Message::OnBoardCheckDone);
    if (numberOfMerges > 0) co_return;
    EndChain();
    engine::Bus().Broadcast(Message::OnBoardReadyForInput);
    engine::Bus().Broadcast(Message::OnGlobalComboReset);
    // Comes last because a lost level locks the input, and that lock must not be followed by the
    // ready message above.
    SpendExtraMove();
}

engine::Routine GameplayManager::CheckWholeBoardFromLowerToHigherRoutine() {
    engine::Bus().Broadcast(Message::LockInput, true);
    int numberOfMerges = 0;
    // A pair merged with NeightboursToMerge 2 is not counted, yet its cell must be refilled.
    bool mergedAnything = false;
    // Set only for the opening delay. During it OnBoardReady starts no second check, since this
    // one has yet to search and will see the refilled board.
    wholeBoardCheckWaiting = true;
    co_await engine::Seconds(kWholeBoardWait);
    wholeBoardCheckWaiting = false;
    for (size_t i = 0; i < ascendingNodeTypes.size(); ++i) {
        const std::vector<int> results = FindMergesInWholeBoard(ValueAt(ascendingNodeTypes, i));
        // Read straight after the search, before any wait in which another search could overwrite
        // it.
        mergedAnything = mergedAnything || lastSearchMerged;
        if (results.empty()) continue;
        for (int c : results) numberOfMerges += c;
        CountMerges(results);
        co_await engine::Seconds(kRoundWait);
    }
    // Nothing merged, so the chain is over and OnBoardCheckDone is not sent. Otherwise that
    // message goes out at the end and the chain stays open.
    if (numberOfMerges <= 0 && !mergedAnything) {
        // The combo counter is back at -1 when the reset is heard, and the end is announced after it.
        const ScoreChange chainEnd = Rules().EndChain();
        engine::Bus().Broadcast(Message::OnGlobalComboReset);
        AnnounceChainEnd(chainEnd);
        co_return;
    }
    while (AnyNodeFlying()) co_await engine::NextFrame();
    engine::Bus().Broadcast(Message::OnBoardCheckDone);
}

void GameplayManager::SpendExtraMove() {
    const ExtraMoveSpent spent = Rules().SpendExtraMove();
    // Sent on a loss too, so the display shows the final count before the level ends.
    engine::Bus().Broadcast(Message::OnPlayerLifesChanged, spent.left, true);
    if (!spent.lost) return;
    // The table and the two start values are reset before OnLevelLoose, so its listeners already
    // find the cleared state. A level snapshot taken from here on holds no piece records.
    GameContext::Of(*this).NodeTable().NodesData.clear();
    engine::Bus().Broadcast(Message::LockInput, true);
    currentHighestNode = 2;
    currentMaterial = 0;
    engine::Bus().Broadcast(Message::OnLevelLoose);
}

// Pieces in the node's row and column are passed over. On a full 3x3 board with the node at (1,
// 1), five cells are skipped and the four corners change. Without a node, or with one that has no
// slot, all pieces on the board change.
void GameplayManager::ShowMasks(Node* node, bool show) {
    Board* board = currentBoard.Get();
    if (!board) return;
    const BoardSlot* centre = node ? node->CurrentBoardSlot.Get() : nullptr;
    for (int x = 0; x < board->ColumnCount(); ++x)
        for (int y = 0; y < board->RowCount(x); ++y) {
            BoardSlot* slot = board->SlotAt(x, y);
            Node* piece = slot ? slot->CurrentNode.Get() : nullptr;
            if (!piece) continue;
            if (node && centre &&
                (slot->BoardCoord.x == centre->BoardCoord.x || slot->BoardCoord.y == centre->BoardCoord.y))
                continue;
            piece->SetMask(show);
        }
}

}  // namespace game
