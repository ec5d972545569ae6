// The play field: W columns of H slots, the hidden helper slots around it, its frame, and the spawn
// state that decides the values of new pieces (pool, monitored values, fallback bag). It fills
// itself, drops pieces into emptied slots and refills from the top after every board check.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/vec.h"
#include "engine/world/sprite_renderer.h"
#include "game/board/merge_moves.h"
#include "game/core/move_direction.h"
#include "game/core/node_data.h"
#include "game/core/vector2_int.h"

namespace game {

class BoardColumn;
class BoardSlot;
class Node;

class Board : public engine::Behaviour<Board> {
public:
    std::vector<engine::Ref<BoardColumn>> BoardColumns;  // index = x
    engine::Ref<engine::SceneObject> HelperSlotsTR;
    std::vector<engine::Ref<BoardSlot>> helperSlots;
    int NumberOfNodeTypes = 5;
    Vector2Int BoardSize{};
    std::vector<int> loopedRandomizedNodeTypes;  // the fallback bag
    std::vector<int> loopedUniqueNodeTypes;      // the base values once each
    int loopIndex = 0;                           // never reset while the board lives
    std::vector<std::int64_t> numbersMonitored;
    std::vector<std::int64_t> currentPossibleNodes;
    engine::Ref<engine::SpriteRenderer> BoardFrameSR;

    void Awake() override;
    void RemapRefs(const engine::RefRemap& remap) override;

    // Construction.
    void CreateBoard(Vector2Int _boardSize);
    void CreateTutorialBoard();
    BoardSlot* GetHelperSlot(MoveDirection _moveDirection, int dir, int knownIndex) const;
    // The slot at (x, y), or nullptr off the grid.
    BoardSlot* SlotAt(int x, int y) const;
    int ColumnCount() const { return static_cast<int>(BoardColumns.size()); }
    int RowCount(int x) const;

    // Filling and spawn rules.
    void FillBoardInstant();
    void FillBoardInstantFromSave();
    void FillDataWithInstant();  // "OnBoardCheckDone"
    void FillBoard_DataOnly_Random(bool useHighNodeProtection);
    void FillBoard_DataOnly_FromSave();
    // Shuffles possibleNodes in place; nodeToSpawn 0 forces nothing.
    Node* CreateNotMergableNode(BoardSlot* _boardSlot, std::vector<std::int64_t>& possibleNodes,
                                std::int64_t nodeToSpawn);
    Node* CreateNode(BoardSlot* _boardSlot, std::int64_t nt);
    Node* CreateRandomNode(BoardSlot* _boardSlot);
    int CountHowManyMonitoredNodes(std::int64_t nodeType) const;
    std::vector<std::shared_ptr<NodeData>> GetAllNodeDataOnBoard() const;
    // Distinct values in the order first met (x outer, y inner).
    std::vector<std::int64_t> GetAllUniqueNodeDataOnBoard() const;
    // The pieces' values where they belong (a falling piece counts in the slot it falls to); 0 for an
    // empty slot.
    ValueGrid Values() const;
    // Some drag of one piece makes a group that counts as a merge.
    bool HasMergingDrag() const;
    void CreateNodeTypeRandomList();

    // Gravity drop and the other slot-to-slot moves.
    void CheckForEmptyFieldsAndDrop(std::vector<std::int64_t>& possibleNodes, int howManyMonitoredOnBoard);
    void MoveNode(BoardSlot* fromBoardSlot, BoardSlot* toBoardSlot);
    void MoveNodeTo(BoardSlot* _triggerBoardSlot, BoardSlot* _tappedBoardSlot);
    void SwitchNodePlaces(BoardSlot* _boardSlot1, BoardSlot* _boardSlot2);
    // True while the board has not settled: an empty slot, a piece away from its resting place, a
    // slot being animated, a combo being counted, or a board check running. (The design calls it
    // IsNullOnBoard.)
    bool IsNotSettled() const;
    bool CheckBoardForAvailableMoves() const;
    void OnFalldownAnimationDone();
    void OnBoardSlotSelected(BoardSlot* _boardSlot);
    void ClearBoardAnimation();

    // Themes: the pieces on the board take the table's looks, their colours blending over that many
    // seconds (0: at once).
    void ChangeThemeOnBoard(float blendSeconds = 0);

private:
    void CreateHelperSlots();
    void SeedSpawnPool();
    // The value the spawn rule gives a slot whose neighbours show `excluded`; 0 when every value is
    // excluded and the fallback bag must decide.
    std::int64_t NotMergableValue(const std::vector<std::int64_t>& excluded,
                                  std::vector<std::int64_t>& possibleNodes, std::int64_t nodeToSpawn) const;
    std::int64_t NextFallbackValue();
    bool HasNoPieces() const;
    // The values of a first fill of an empty board, slot by slot in fill order; dealt again until
    // some drag makes a merge that counts.
    ValueGrid DealFreshBoard(std::vector<std::int64_t>& values);
    ValueGrid DealValues(std::vector<std::int64_t>& values);
    // A new piece of the refill being made, with what the spawn rule looked at when it chose the
    // value: the pieces then beside its slot and the value it had to give if it could.
    struct RefillPiece {
        Node* node = nullptr;
        std::vector<Node*> neighbours;
        std::int64_t nodeToSpawn = 0;
    };
    // While a refill is made with dead boards avoided, the new pieces in the order they were made.
    std::vector<RefillPiece> refillPieces;
    bool recordingRefill = false;
    // The refill just made, dealt again by the same rule and random source until the board has a
    // merging drag or a group that the next check merges (whose own refill is looked at then).
    void DealRefillAgainWhileDead(std::vector<std::int64_t>& possibleNodes);

    // A new piece in the slot by the spawn rule, marked as the slot's taken piece.
    Node* SpawnInto(BoardSlot* slot, std::vector<std::int64_t>& possibleNodes, std::int64_t nodeToSpawn);
    void Climb(int x, int fromRow, std::vector<std::int64_t>& possibleNodes, std::int64_t nodeToSpawn);
    // The pool without one occurrence of its largest value.
    std::vector<std::int64_t> PoolWithoutLargest() const;
};

}  // namespace game
