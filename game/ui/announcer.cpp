/*
 * Turns game messages into lines of text for the context's announce callback. The handlers mostly
 * collect: merges, chain, score and extra moves for the current move, the line for a level's end,
 * and a flag for a new board. Update then speaks what is ready, in the order move, level end, new
 * board, hint. A move is pending from a valid OnInputDone until SayMove, and moveEnded marks that
 * its line may be said.
 */
#include "game/ui/announcer.h"

#include <cstdlib>

#include "engine/core/scene.h"
#include "game/board/board.h"
#include "game/board/board_slot.h"
#include "game/board/node.h"
#include "game/core/game_context.h"
#include "game/core/level_flow.h"
#include "game/core/message.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/persistence/player_progress.h"
#include "game/ui/move_hint.h"

namespace game {
namespace {

// The end of a level is said after the line of the move that ended it, or after this long.
constexpr float kEndLineWait = 1.5f;

// Only 1 takes the singular, so zero reads "0 extra moves".
std::string Plural(int n, const std::string& one, const std::string& many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string ExtraMovesText(int extraMoves) {
    if (extraMoves < 0) return "no extra moves left";
    if (extraMoves == 0) return "no extra moves left: the next move without a merge ends the game";
    return Plural(extraMoves, "extra move", "extra moves") + " left";
}

}  // namespace

// The one way out for every line. It is dropped when empty, when the asker is in no scene, or when
// no announce callback is set.
void Announcer::Say(const engine::Component& asker, const std::string& line) {
    if (line.empty() || !asker.GetScene()) return;
    const GameContext& context = GameContext::Of(asker);
    if (context.announce) context.announce(line);
}

// Words cover 0 to 16; 17 and up, and negative numbers, come out as digits.
std::string Announcer::CountWord(int n) {
    static const char* const kWords[] = {"no",     "one",      "two",      "three",   "four",   "five",
                                         "six",    "seven",    "eight",    "nine",    "ten",    "eleven",
                                         "twelve", "thirteen", "fourteen", "fifteen", "sixteen"};
    if (n >= 0 && n < static_cast<int>(std::size(kWords))) return kWords[n];
    return std::to_string(n);
}

// Three 8s merged into 16 with chain 1, score 40 and 2 extra moves give "Merged three 8s into 16,
// score 40, 2 extra moves left". Without a value for extraMoves that last part is left out, and a
// chain of 1 is not called a combo.
std::string Announcer::MoveLine(const std::vector<Merge>& merges, int chain, int score,
                                std::optional<int> extraMoves) {
    std::string line;
    if (merges.empty()) {
        line = "No merge";
    } else {
        for (size_t i = 0; i < merges.size(); ++i) {
            const Merge& m = merges[i];
            line += i == 0 ? "Merged " : ", then ";
            // The next value is the double, unless a restored table skips values.
            const std::int64_t from = m.from ? m.from : m.value / 2;
            line += CountWord(m.pieces) + " " + std::to_string(from) + "s into " + std::to_string(m.value);
        }
        if (chain > 1) line += ", combo " + std::to_string(chain);
    }
    line += ", score " + std::to_string(score);
    if (extraMoves) line += ", " + ExtraMovesText(*extraMoves);
    return line;
}

// Cells count y from the bottom and from 0, but the spoken row counts from the top and from 1:
// with 3 rows, cell (0, 2) is "row 1, column 1".
std::string Announcer::CellName(Vector2Int cell, int rows) {
    return "row " + std::to_string(rows - cell.y) + ", column " + std::to_string(cell.x + 1);
}

// The sign of drag.cells gives the direction and its size the distance: -2 along a row reads "left
// 2 cells".
std::string Announcer::HintLine(const Drag& drag, std::int64_t value, int rows) {
    const char* way = drag.alongRow ? (drag.cells > 0 ? "right" : "left") : (drag.cells > 0 ? "up" : "down");
    const int cells = std::abs(drag.cells);
    return "Hint: move the " + std::to_string(value) + " at " + CellName({drag.x, drag.y}, rows) + " " + way +
           " " + Plural(cells, "cell", "cells");
}

void Announcer::Awake() {
    Listen(Message::OnBoardCreated, &Announcer::OnBoardCreated);
    Listen(Message::OnBoardSlotSelected, &Announcer::OnBoardSlotSelected);
    Listen(Message::OnInputDone, &Announcer::OnInputDone);
    Listen(Message::OnNodeMerge, &Announcer::OnNodeMerge);
    Listen(Message::OnMergeFeedback, &Announcer::OnMergeFeedback);
    Listen(Message::OnMergeFeedbackFinal, &Announcer::OnMergeFeedbackFinal);
    Listen(Message::OnPlayerLifesChanged, &Announcer::OnPlayerLifesChanged);
    Listen(Message::OnLevelWin, &Announcer::OnLevelWin);
    Listen(Message::OnLevelLoose, &Announcer::OnLevelLoose);
}

// Whatever is still unsaid about the old board goes out first, the move before the level's end.
// The new board's own line waits for Update. Forgetting the last hint lets an identical drag on
// the new board be announced again.
void Announcer::OnBoardCreated(Board* /*board*/) {
    if (moveMade) SayMove();
    if (endLine) Say(*this, *std::exchange(endLine, std::nullopt));
    boardCreated = true;
    merges.clear();
    hintSaid.reset();
}

void Announcer::OnBoardSlotSelected(BoardSlot* /*slot*/) {
    // A gesture begins: what merged before it (a fresh board's own check) belongs to no move.
    if (!moveMade) merges.clear();
}

void Announcer::OnInputDone(std::shared_ptr<InputData> /*record*/, bool validMove) {
    // The move's first merges are already counted: the check starts inside this broadcast, before
    // this handler runs.
    if (!validMove) return;
    moveMade = true;
    NoteFigures();
}

void Announcer::OnNodeMerge(std::int64_t value) {
    // The merge search has just handed the group to the piece it merges into (Node::LevelUp): the
    // group's other pieces are the ones it holds as connected, still showing their value as they fly.
    Merge merge{1, 0, value};
    // Counting starts at 1 for the piece merged into, and each connected slot adds one: two
    // connected 8s make three pieces. If no connected slot holds a piece, from stays 0 and
    // MoveLine falls back to half the new value.
    if (GameplayManager* gameplay = GameplayManager::Find())
        for (const auto& slot : gameplay->allConnectedNodes)
            if (const BoardSlot* s = slot.Get()) {
                ++merge.pieces;
                if (const Node* node = s->CurrentNode.Get()) merge.from = node->Value();
            }
    merges.push_back(merge);
}

void Announcer::OnMergeFeedback(int /*points*/) {
    // Keeps the figures current through a chain, in case the line has to be said before the
    // chain's end is heard.
    if (moveMade) NoteFigures();
}

void Announcer::OnMergeFeedbackFinal(int chainLength) {
    if (!moveMade) return;
    chain = chainLength;
    moveEnded = true;
    NoteFigures();
}

// The other message that ends a move. Changes without animation, or with no move pending, are
// ignored. If both endings arrive before the next Update, the move is still said once.
void Announcer::OnPlayerLifesChanged(int /*lives*/, bool animate) {
    if (!moveMade || !animate) return;
    moveEnded = true;
    NoteFigures();
}

// Copies the figures as the messages arrive, because the line is spoken later. Until the tutorial
// is done extraMoves stays empty, so the line does not mention them.
void Announcer::NoteFigures() {
    const GameContext& context = GameContext::Of(*this);
    score = context.Level().CurrentScore;
    extraMoves =
        context.Record().tutorialDone ? std::optional<int>(context.Level().extraMoves) : std::nullopt;
}

void Announcer::OnLevelWin() {
    endLine = GameContext::Of(*this).Record().tutorialDone ? "Level won" : "Tutorial level won";
    endWaited = 0;
}

void Announcer::OnLevelLoose() {
    const PlayerProgress& record = GameContext::Of(*this).Record();
    // Read afresh from the level, as the member of the same name holds the figure last noted for a
    // move.
    const int score = GameContext::Of(*this).Level().CurrentScore;
    std::string line = "Game over: no extra moves left. Score " + std::to_string(score);
    // Only a score above the record is a new best: against a best of 100, 120 reads "a new best"
    // and 100 reads "best 100".
    if (record.tutorialDone)
        line += score > record.BestScore ? ", a new best" : ", best " + std::to_string(record.BestScore);
    endLine = line;
    endWaited = 0;
}

// Clears the move's state after speaking, so the next move starts with no merges and no chain.
void Announcer::SayMove() {
    Say(*this, MoveLine(merges, chain, score, extraMoves));
    moveMade = moveEnded = false;
    merges.clear();
    chain = 0;
}

void Announcer::SayStart() {
    boardCreated = false;
    const PlayerProgress& record = GameContext::Of(*this).Record();
    const GameplayManager* gameplay = GameplayManager::Find();
    const Vector2Int size = gameplay ? gameplay->GetBoardSize() : Vector2Int{};
    if (!record.tutorialDone) {
        Say(*this, "Tutorial: move a piece along its row or column to line up three equal pieces");
        return;
    }
    const GameContext& context = GameContext::Of(*this);
    const LevelState& level = context.Level();
    // A board taken up again from the save says so, with the score it has: nothing was lost.
    const bool restored = context.flow && context.flow->LevelBoardRestored();
    Say(*this, std::string(restored ? "Board taken up again, " : "New board, ") + std::to_string(size.x) +
                   " by " + std::to_string(size.y) + ", " +
                   Plural(level.extraMoves, "extra move", "extra moves") +
                   (restored ? ", score " + std::to_string(level.CurrentScore) : std::string()) + ", best " +
                   std::to_string(record.BestScore));
}

void Announcer::Update() {
    // With no callback set nothing is consumed: the flags and the end line stay pending.
    if (!GameContext::Of(*this).announce) return;
    if (moveEnded) SayMove();
    if (endLine) {
        // Unscaled time, so slowing or stopping game time does not hold the line back.
        endWaited += GetScene()->clock.unscaledDeltaTime;
        // With no move pending the end line goes out at once. Otherwise it waits for the move to
        // end, and when the wait runs out the move is said as it stands, still ahead of the end
        // line.
        if (!moveMade || endWaited >= kEndLineWait) {
            if (moveMade) SayMove();
            Say(*this, *std::exchange(endLine, std::nullopt));
        } else {
            GetScene()->WaitingFor(kEndLineWait - endWaited, true);
        }
    }
    if (boardCreated) SayStart();
    WatchHint();
}

void Announcer::WatchHint() {
    const MoveHint* hint = GetScene()->FindObjectOfType<MoveHint>();
    const std::optional<Drag> shown = hint ? hint->ShownDrag() : std::nullopt;
    // Speaks only on a change. A hint that disappears is stored as empty, so the same drag shown
    // again later is announced again.
    if (shown == hintSaid) return;
    // Stored before the piece is looked up, so a hint on an empty cell is not tried again every
    // frame.
    hintSaid = shown;
    const GameplayManager* gameplay = GameplayManager::Find();
    const Board* board = gameplay ? gameplay->currentBoard.Get() : nullptr;
    const BoardSlot* slot = board && shown ? board->SlotAt(shown->x, shown->y) : nullptr;
    const Node* node = slot ? slot->CurrentNode.Get() : nullptr;
    // A node is found only when there is a gameplay manager, a board and a shown drag, so this one
    // test covers all three.
    if (node) Say(*this, HintLine(*shown, node->Value(), gameplay->GetBoardSize().y));
}

}  // namespace game
