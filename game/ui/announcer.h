// What happened, said in a line for a player who does not see the board (the page's live region, the
// window's --announce): what each move did ("Merged three 8s into 16, combo 2, score 120, 2 extra
// moves left"), a level's start and end, and the hint when it shows. The keys' focus says its own
// lines through Say. It only listens and reads: nothing of the game changes for it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "game/board/merge_moves.h"
#include "game/core/vector2_int.h"

namespace game {

class Board;
class BoardSlot;
struct InputData;

class Announcer : public engine::Behaviour<Announcer> {
public:
    // One merge of a move: how many pieces and the value they made.
    struct Merge {
        int pieces = 0;
        std::int64_t from = 0;   // the value of the pieces that merged (0: not known)
        std::int64_t value = 0;  // the value they made
        bool operator==(const Merge&) const = default;
    };

    // Says the line through the host's voice in the scene's context, if it has one.
    static void Say(const engine::Component& asker, const std::string& line);

    // The lines, as plain functions of what happened.
    // extraMoves: none in the tutorial, which shows none.
    static std::string MoveLine(const std::vector<Merge>& merges, int chain, int score,
                                std::optional<int> extraMoves);
    // A cell for the ear: "row 1" is the top row, "column 1" the left one; `rows` is the board's height.
    static std::string CellName(Vector2Int cell, int rows);
    static std::string HintLine(const Drag& drag, std::int64_t value, int rows);
    // "three", "twelve", "20".
    static std::string CountWord(int n);

    void Awake() override;
    void Update() override;

private:
    void OnBoardCreated(Board* board);
    void OnBoardSlotSelected(BoardSlot* slot);
    void OnInputDone(std::shared_ptr<InputData> record, bool validMove);
    void OnNodeMerge(std::int64_t value);
    void OnMergeFeedback(int points);
    void OnMergeFeedbackFinal(int chain);
    void OnPlayerLifesChanged(int lives, bool animate);
    void OnLevelWin();
    void OnLevelLoose();
    // Reads the level's figures into the move's: each event of the move calls it.
    void NoteFigures();
    void SayMove();
    void SayStart();
    void WatchHint();

    std::vector<Merge> merges;
    int chain = 0;
    // The move's figures as its last event left them: its line may be said after its level has gone
    // (Next pressed while the chain still ran), when the level's own numbers are the next board's.
    int score = 0;
    std::optional<int> extraMoves;  // none in the tutorial
    bool moveMade = false;          // a valid move is being checked
    bool moveEnded = false;  // its chain has ended: the line is said next frame, with the score counted
    bool boardCreated = false;
    // A level's end waits for the line of the move that ended it, a moment at most.
    std::optional<std::string> endLine;
    float endWaited = 0;
    std::optional<Drag> hintSaid;
};

}  // namespace game
