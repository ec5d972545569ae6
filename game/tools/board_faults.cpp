/*
 * Compares the running game's table and board with the rules a settled board must keep, and words
 * each breach as a sentence. The value table is checked first, then the slots column by column,
 * all adding to one list, so the first entry is a table fault if there is one. The checks only
 * read the scene, and they expect a board at rest: a piece still on its way would be reported.
 */
#include "game/tools/board_faults.h"

#include <cmath>

#include "engine/core/scene.h"
#include "game/board/board.h"
#include "game/board/board_slot.h"
#include "game/board/node.h"
#include "game/flow/game_manager.h"
#include "game/gameplay/gameplay_manager.h"

namespace game {
namespace {
constexpr float kOnCentre = 0.011f;

std::string Cell(int x, int y) {
    return "(" + std::to_string(x) + "," + std::to_string(y) + ")";
}

// Goes through the table and the known values side by side by index. Differing lengths are
// reported but do not stop the walk, so single wrong records are still named.
void CheckTable(const GameManager& game, const GameplayManager& gameplay, std::vector<std::string>& faults) {
    const auto& table = game.nodeDataTable.NodesData;
    const auto& known = gameplay.ascendingNodeTypes;
    if (table.size() != known.size())
        faults.push_back("the table has " + std::to_string(table.size()) + " records but " +
                         std::to_string(known.size()) + " known values");
    for (size_t i = 0; i < table.size(); ++i) {
        if (!table[i]) {
            faults.push_back("table record " + std::to_string(i) + " is missing");
            continue;
        }
        // The bound matters when the table is the longer list; its surplus records have nothing to
        // be compared with.
        if (i < known.size() && table[i]->NodeType != known[i])
            faults.push_back("table record " + std::to_string(i) + " holds " +
                             std::to_string(table[i]->NodeType) + ", the known values " +
                             std::to_string(known[i]));
        // Equal neighbours are a fault too: 2, 4, 4 is reported at record 2. After a missing
        // record there is nothing to compare with, so the test is skipped.
        if (i > 0 && table[i - 1] && table[i - 1]->NodeType >= table[i]->NodeType)
            faults.push_back("the table does not rise at record " + std::to_string(i));
    }
}

// Only an empty slot ends the checks early, since the rest need the piece; otherwise one slot can
// add several faults.
void CheckSlot(const GameManager& game, BoardSlot& slot, int x, int y, std::vector<std::string>& faults) {
    Node* node = slot.CurrentNode.Get();
    if (!node) {
        faults.push_back(Cell(x, y) + " is empty");
        return;
    }
    // Counts the pieces among the slot's children instead of relying on its link, which would hide
    // a second piece left in the same slot. Children already marked for destruction are not
    // counted.
    int pieces = 0;
    for (const auto& child : slot.Object().Children())
        pieces += child->GetComponent<Node>() != nullptr && !child->DestroyRequested();
    if (pieces != 1) faults.push_back(Cell(x, y) + " holds " + std::to_string(pieces) + " pieces");
    // The link must hold in both directions: the slot names the piece, and the piece must name the
    // slot.
    if (node->CurrentBoardSlot.Get() != &slot)
        faults.push_back("the piece in " + Cell(x, y) + " belongs elsewhere");
    if (node->Object().Parent() != &slot.Object())
        faults.push_back("the piece in " + Cell(x, y) + " hangs under another object");
    const float off = engine::Vec3::Distance(node->GetTransform().Position(), slot.GetTransform().Position());
    // Written as a negated comparison so that a distance that is not a number is reported as well.
    if (!(off < kOnCentre))
        faults.push_back("the piece in " + Cell(x, y) + " stands " + std::to_string(off) + " off");
    if (node->flyingIntoMerge)
        faults.push_back("the piece in " + Cell(x, y) + " is still flying into a merge");
    const std::int64_t v = node->Value();
    // A power of two has a single bit set: 8 & 7 is 0, while 6 & 5 is 4. The first test rules out
    // 1, zero and negative values.
    if (v < 2 || (v & (v - 1)) != 0) faults.push_back(Cell(x, y) + " holds " + std::to_string(v));
    // A tutorial board's pieces carry themed copies of their template's records; every other piece
    // points at the table's own. Either way it must look like the table's record of its value.
    const auto record = game.nodeDataTable.GetNodeData(v);
    const NodeData* shown = node->nodeData.get();
    const bool looksRight = record && shown && record->NodeType == v && shown->NodeText == record->NodeText &&
                            shown->NodeMeshMaterial == record->NodeMeshMaterial;
    // Once the tutorial is done, equal contents are not enough: the piece must point at the
    // table's own record.
    if (!looksRight || (game.Progress.tutorialDone && shown != record.get()))
        faults.push_back(Cell(x, y) + " does not show the table's record of " + std::to_string(v));
}
}  // namespace

// Without the managers nothing can be checked, so that one fault is the whole answer. Without a
// board only the table's faults are returned.
std::vector<std::string> FindBoardFaults(engine::Scene& scene) {
    std::vector<std::string> faults;
    auto* game = scene.FindObjectOfType<GameManager>();
    auto* gameplay = scene.FindObjectOfType<GameplayManager>();
    if (!game || !gameplay) return {"the game's managers are missing"};
    CheckTable(*game, *gameplay, faults);
    Board* board = gameplay->currentBoard.Get();
    if (!board) return faults;
    for (int x = 0; x < board->ColumnCount(); ++x)
        for (int y = 0; y < board->RowCount(x); ++y) {
            BoardSlot* slot = board->SlotAt(x, y);
            if (!slot) {
                faults.push_back(Cell(x, y) + " has no slot");
                continue;
            }
            CheckSlot(*game, *slot, x, y, faults);
        }
    return faults;
}

}  // namespace game
