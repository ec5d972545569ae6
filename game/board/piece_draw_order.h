// The order the pieces draw in, back to front. Each piece is one unit (tile, numeral and effects,
// held together by the sorting group on it), so a piece covers whatever of another piece lies under
// it, numeral included:
//   pieces absorbed by a merge, flying in under the piece they merge into;
//   pieces arriving (falling into place or appearing): under every resting piece, which they have
//   not reached, and the one going lower over the ones that follow it down;
//   resting pieces: one brought to the front (for its glow or its burst) over the others;
//   the held piece, over every other (and under the tutorial's hand).
#pragma once

namespace game::PieceDrawOrder {

constexpr int kAbsorbed = 0;
constexpr int kArriving = 1;  // + (kLowestRow - row): the row the piece goes to
constexpr int kLowestRow = 999;
constexpr int kResting = 2000;  // + the piece's front rank (LevelState::GetNextSortingLayer)
constexpr int kHeld = 39000;

// The piece's order from what it is doing now.
constexpr int Of(bool held, bool absorbed, bool arriving, int row, int frontRank) {
    if (held) return kHeld;
    if (absorbed) return kAbsorbed;
    if (arriving) return kArriving + kLowestRow - (row < 0 ? 0 : row > kLowestRow ? kLowestRow : row);
    return kResting + frontRank;
}

}  // namespace game::PieceDrawOrder
