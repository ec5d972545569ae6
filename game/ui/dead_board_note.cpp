/*
 * Update compares the board's rest state with the one it last saw and acts only on a change.
 * Coming to rest searches for a merging drag; leaving it yields a null board, so dead turns false.
 * Apply then writes the result to the note and the warning.
 */
#include "game/ui/dead_board_note.h"

#include "game/board/board.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/ui/move_hint.h"

namespace game {

void DeadBoardNote::RemapRefs(const engine::RefRemap& remap) {
    remap(NoteGO);
    remap(NoteText);
    remap(WarningText);
}

void DeadBoardNote::Awake() {
    // Saved before Apply, which would otherwise write an empty string over the warning's words.
    if (engine::Text* warning = WarningText.Get()) warningWords = warning->text;
    Apply();
}

void DeadBoardNote::Update() {
    const bool rest = MoveHint::BoardAtRest(*this);
    if (rest == atRest) return;
    atRest = rest;
    const Board* board = rest ? GameplayManager::instance()->currentBoard.Get() : nullptr;
    dead = board && !board->HasMergingDrag();
    Apply();
}

void DeadBoardNote::Apply() {
    const GameplayManager* gameplay = GameplayManager::instance();
    const bool lastMove = gameplay && gameplay->extraMoves <= 0;
    if (engine::Text* note = NoteText.Get()) note->text = lastMove ? kNoMergeNoMoveLeft : kNoMerge;
    if (engine::SceneObject* note = NoteGO.Get()) note->SetActive(dead);
    if (engine::Text* warning = WarningText.Get()) warning->text = dead ? kNextMoveEnds : warningWords;
}

}  // namespace game
