// Which value every new piece gets, and the three fills: a new level, a resumed level, and the
// refill after every board check.
#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/events/event_bus.h"
#include "game/board/board.h"
#include "game/board/board_column.h"
#include "game/board/board_slot.h"
#include "game/board/level_state.h"
#include "game/board/node.h"
#include "game/board/node_data_table.h"
#include "game/board/node_values.h"
#include "game/config/assets_configuration.h"
#include "game/config/gameplay_configuration.h"
#include "game/core/collections_extensions.h"
#include "game/core/game_context.h"
#include "game/core/message.h"
#include "game/persistence/player_progress.h"

namespace game {

namespace {
bool Contains(const std::vector<std::int64_t>& list, std::int64_t value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}
}  // namespace

void Board::FillBoardInstant() {
    FillBoard_DataOnly_Random(false);
    engine::Bus().Broadcast(Message::OnBoardReady);
}

void Board::FillBoardInstantFromSave() {
    FillBoard_DataOnly_FromSave();
    engine::Bus().Broadcast(Message::OnBoardReady);
}

// The true matters only while fillingDuringGameplay is still false; the gravity refill does not
// look at it.
void Board::FillDataWithInstant() {
    FillBoard_DataOnly_Random(true);
}

// Works on a copy, so the board's own pool keeps its values and their order. {2, 8, 4, 8} gives
// {2, 4, 8}, as only one of the two eights goes. A pool of one value comes back empty, and new
// pieces that are not forced then come from the fallback bag.
std::vector<std::int64_t> Board::PoolWithoutLargest() const {
    std::vector<std::int64_t> pool = currentPossibleNodes;
    if (!pool.empty()) pool.erase(std::max_element(pool.begin(), pool.end()));
    return pool;
}

// CreateNode links the piece to the slot but leaves IsTaken alone. It has to be set here, because
// GetAllNodeDataOnBoard skips slots that are not taken.
Node* Board::SpawnInto(BoardSlot* slot, std::vector<std::int64_t>& possibleNodes, std::int64_t nodeToSpawn) {
    Node* node = CreateNotMergableNode(slot, possibleNodes, nodeToSpawn);
    slot->CurrentNode = node;
    slot->IsTaken = true;
    return node;
}

// Has two modes, chosen by fillingDuringGameplay. Until the first fill is done it puts pieces
// straight into the empty slots; after that it drops the standing pieces and refills from the top.
// Input is locked for the whole run, and the two broadcasts at the end report the board ready.
void Board::FillBoard_DataOnly_Random(bool useHighNodeProtection) {
    engine::Bus().Broadcast(Message::LockInput, true);
    engine::Bus().Broadcast(Message::OnDisableInput);
    LevelState& gameplay = GameContext::Of(*this).Level();

    if (gameplay.fillingDuringGameplay) {
        std::vector<std::int64_t> possible = PoolWithoutLargest();
        int monitoredCount = 0;
        if (!numbersMonitored.empty()) {
            auto smallest = std::min_element(numbersMonitored.begin(), numbersMonitored.end());
            monitoredCount = CountHowManyMonitoredNodes(*smallest);
            // Once no piece of the smallest monitored value is left, that value is retired. With
            // {2, 4} monitored and no 2 on the board, the 2 is erased and the count stays 0, so
            // this refill forces nothing; the next one counts the fours.
            if (monitoredCount == 0) numbersMonitored.erase(smallest);
        }
        engine::Log::Debug("Zostalo: " + std::to_string(monitoredCount));
        // Must be set before the drop, because CreateNotMergableNode notes each new piece only
        // while it is true.
        recordingRefill = GameContext::Of(*this).GameplayConfig().AvoidDeadBoards;
        CheckForEmptyFieldsAndDrop(possible, monitoredCount);
        if (recordingRefill) DealRefillAgainWhileDead(possible);
        recordingRefill = false;
        // The entries hold raw pointers to pieces, so they must not outlive this refill.
        refillPieces.clear();
    } else {
        std::vector<std::int64_t> values = GetAllUniqueNodeDataOnBoard();
        const Vector2Int devSize = GameContext::Of(*this).GameplayConfig().BoardSize;
        // With a configured size of 4 by 4 the base values are added while fewer than 14 different
        // values lie on the board. An empty board starts with no values, so the base values are
        // then all it gets.
        if (static_cast<int>(values.size()) < devSize.x * devSize.y - 2)
            for (int base : loopedUniqueNodeTypes)
                if (!Contains(values, base)) values.push_back(base);
        if (useHighNodeProtection) {
            // Ascending order puts the largest values at the end, which is where both cuts below
            // take them from.
            std::sort(values.begin(), values.end());
            if (values.size() > 5) {
                const int remove = GameContext::Of(*this).GameplayConfig().RemoveTopValuesFromRandomNodes;
                // With six values 2 to 64 and a configured 2, the 64 and 32 go and four values
                // remain. A negative setting counts as 0, and one larger than the list empties it,
                // as the subtraction is unsigned and must not go below zero.
                values.resize(values.size() - std::min<size_t>(values.size(), remove > 0 ? remove : 0));
            } else if (values.size() > 3) {
                // Four or five values lose only the largest; three or fewer are all kept.
                values.pop_back();
            }
        }
        if (HasNoPieces()) {
            // The whole board is worked out as numbers first, so a deal without a merging drag can
            // be thrown away before any piece is spawned.
            const ValueGrid dealt = DealFreshBoard(values);
            for (int x = 0; x < ColumnCount(); ++x)
                for (int y = 0; y < RowCount(x); ++y)
                    if (BoardSlot* slot = SlotAt(x, y)) {
                        slot->CurrentNode = CreateNode(slot, dealt[x][y]);
                        slot->IsTaken = true;
                    }
        } else {
            // Some pieces are already there, so they stay where they are and only the gaps are
            // filled, with no forced value and no drop.
            for (int x = 0; x < ColumnCount(); ++x)
                for (int y = 0; y < RowCount(x); ++y)
                    if (BoardSlot* slot = SlotAt(x, y); slot && !slot->CurrentNode)
                        SpawnInto(slot, values, 0);
        }
        // From here on every call takes the gravity branch.
        gameplay.fillingDuringGameplay = true;
    }

    engine::Bus().Broadcast(Message::OnBoardReady);
    engine::Bus().Broadcast(Message::OnBoardReadyForInput);
}

void Board::FillBoard_DataOnly_FromSave() {
    const PlayerProgress& progress = GameContext::Of(*this).Record();
    // Gives the reference something lasting to bind to when there is no snapshot; every empty slot
    // then takes the spawn rule.
    static const std::vector<std::int64_t> kNone;
    const std::vector<std::int64_t>& saved = progress.levelProgress ? progress.levelProgress->Nodes : kNone;
    size_t k = 0;
    for (int x = 0; x < ColumnCount(); ++x)
        for (int y = 0; y < RowCount(x); ++y) {
            BoardSlot* slot = SlotAt(x, y);
            if (!slot || slot->CurrentNode) continue;
            // A snapshot shorter than the board, or taken while a slot was empty (0), leaves slots
            // without a saved value: those get a new piece by the spawn rule instead, as does a value past
            // the cap (a hand-edited file).
            const std::int64_t value = k < saved.size() ? saved[k] : 0;
            // Counts on even when the value is unusable, so a 0 in the snapshot uses up its own
            // slot and the later values stay in place. On an empty board with 4 rows, index 5
            // belongs to (1, 1).
            ++k;
            if (value > 0 && value <= kMaxNodeValue) {
                slot->CurrentNode = CreateNode(slot, value);
                slot->IsTaken = true;
            } else {
                std::vector<std::int64_t> pool = PoolWithoutLargest();
                SpawnInto(slot, pool, 0);
            }
        }
    engine::Bus().Broadcast(Message::OnBoardReady);
}

bool Board::HasNoPieces() const {
    for (int x = 0; x < ColumnCount(); ++x)
        for (int y = 0; y < RowCount(x); ++y)
            if (BoardSlot* slot = SlotAt(x, y); slot && slot->CurrentNode) return false;
    return true;
}

// Deals numbers only and spawns nothing. It moves the shared state all the same: values is left in
// a new order, and loopIndex advances for each slot that needs the fallback bag.
ValueGrid Board::DealValues(std::vector<std::int64_t>& values) {
    ValueGrid dealt(static_cast<size_t>(ColumnCount()));
    for (int x = 0; x < ColumnCount(); ++x) dealt[x].assign(static_cast<size_t>(RowCount(x)), 0);
    // Reads 0 for a coordinate off the grid and for a slot not dealt yet, so neither excludes
    // anything. Slot (0, 0) is therefore free in its choice, while (0, 1) has to avoid the value
    // of (0, 0) if the two are neighbours.
    auto at = [&dealt](Vector2Int c) -> std::int64_t {
        if (c.x < 0 || c.x >= static_cast<int>(dealt.size())) return 0;
        const auto& column = dealt[static_cast<size_t>(c.x)];
        return c.y >= 0 && c.y < static_cast<int>(column.size()) ? column[static_cast<size_t>(c.y)] : 0;
    };
    // The same draws, in the same order, as making the pieces one by one: a neighbour counts once dealt.
    for (int x = 0; x < ColumnCount(); ++x)
        for (int y = 0; y < RowCount(x); ++y) {
            BoardSlot* slot = SlotAt(x, y);
            if (!slot) continue;
            std::vector<std::int64_t> excluded;
            for (const auto& neighbour : slot->AllNeightbours)
                if (BoardSlot* other = neighbour.Get())
                    if (const std::int64_t value = at(other->BoardCoord); value != 0)
                        excluded.push_back(value);
            const std::int64_t value = NotMergableValue(excluded, values, 0);
            // The bag ignores the excluded values, so a slot that gets here may end up equal to a
            // neighbour.
            dealt[x][y] = value != 0 ? value : NextFallbackValue();
        }
    return dealt;
}

ValueGrid Board::DealFreshBoard(std::vector<std::int64_t>& values) {
    // A deal whose equal values sit only on diagonals would cost the first move an extra move.
    constexpr int kMaxDeals = 100;
    const int counted = CountedGroupSize(GameContext::Of(*this).GameplayConfig().NeightboursToMerge);
    ValueGrid dealt = DealValues(values);
    // deal counts the boards dealt so far, so the limit is reached when the hundredth board has
    // failed too. Without a limit, a list of values that can never give a merging drag would loop
    // forever.
    for (int deal = 1; !AnyDragMakesMerge(dealt, counted); ++deal) {
        if (deal == kMaxDeals) {
            engine::Log::Warning("Board: " + std::to_string(kMaxDeals) +
                                 " deals in a row offer no drag that merges; the last one stays");
            break;
        }
        dealt = DealValues(values);
    }
    return dealt;
}

// Gives new values to the pieces of this refill and leaves the older ones as they are. The loop
// ends when the board has a drag or a group that merges, or after 100 deals.
void Board::DealRefillAgainWhileDead(std::vector<std::int64_t>& possibleNodes) {
    constexpr int kMaxDeals = 100;
    const GameplayConfiguration& config = GameContext::Of(*this).GameplayConfig();
    const int counted = CountedGroupSize(config.NeightboursToMerge);
    if (refillPieces.empty()) return;
    // The boards dealt so far, for the designer's log line: often the spawn rule leaves the new
    // pieces few values to take.
    std::vector<ValueGrid> dealt;
    for (int deal = 1;; ++deal) {
        // Read again on each round, with the pieces in the slots they fell to, which can differ
        // from the slots they were made in.
        const ValueGrid values = Values();
        // A group the whole-board check merges: a refill follows it, and that one is looked at.
        if (LargestGroup(values) >= config.NeightboursToMerge || AnyDragMakesMerge(values, counted)) return;
        if (std::find(dealt.begin(), dealt.end(), values) == dealt.end()) dealt.push_back(values);
        if (deal == kMaxDeals) {
            engine::Log::Warning("Board: " + std::to_string(kMaxDeals) + " deals of a refill's " +
                                 std::to_string(refillPieces.size()) + " new pieces (" +
                                 std::to_string(dealt.size()) +
                                 " different boards) leave no drag that merges; the last one stays");
            return;
        }
        // The same draws as the refill's own, piece by piece in the order they were made: a piece
        // dealt again before its neighbour counts with its new value.
        for (const RefillPiece& piece : refillPieces) {
            // The exclusions come from the pieces that stood beside the slot when this one was
            // made, at their present values. Where those pieces have fallen to since does not
            // matter.
            std::vector<std::int64_t> excluded;
            for (const Node* neighbour : piece.neighbours)
                if (neighbour->nodeData) excluded.push_back(neighbour->nodeData->NodeType);
            std::int64_t value = NotMergableValue(excluded, possibleNodes, piece.nodeToSpawn);
            if (value == 0) value = NextFallbackValue();
            // The piece is changed in place, so its slot links and its fall are not set up a
            // second time.
            piece.node->ChangeValue(GameContext::Of(*this).NodeTable().GetNodeData(value));
        }
    }
}

// Shuffles first, even when the forced value will win, so every call shuffles the list exactly
// once. Then the forced value is taken if no neighbour shows it, or else the first value that none
// shows. With 2 and 4 excluded, 2 forced and a shuffled list of 4, 8, 2 the result is 8. A value
// that is in the list twice has two chances of coming first.
std::int64_t Board::NotMergableValue(const std::vector<std::int64_t>& excluded,
                                     std::vector<std::int64_t>& possibleNodes,
                                     std::int64_t nodeToSpawn) const {
    CollectionsExtensions::Shuffle(possibleNodes);
    if (nodeToSpawn != 0 && !Contains(excluded, nodeToSpawn)) return nodeToSpawn;
    for (std::int64_t value : possibleNodes)
        if (!Contains(excluded, value)) return value;
    return 0;
}

// The neighbours must be read before the piece is made, and those without a piece exclude nothing.
// _boardSlot may not be null. The caller still has to mark the slot as taken or move the piece on.
Node* Board::CreateNotMergableNode(BoardSlot* _boardSlot, std::vector<std::int64_t>& possibleNodes,
                                   std::int64_t nodeToSpawn) {
    std::vector<std::int64_t> excluded;
    for (const auto& neighbour : _boardSlot->AllNeightbours)
        if (BoardSlot* slot = neighbour.Get())
            if (Node* node = slot->CurrentNode.Get(); node && node->nodeData)
                excluded.push_back(node->nodeData->NodeType);
    const std::int64_t value = NotMergableValue(excluded, possibleNodes, nodeToSpawn);
    Node* node = value != 0 ? CreateNode(_boardSlot, value) : CreateRandomNode(_boardSlot);
    if (recordingRefill && node) {
        RefillPiece& piece = refillPieces.emplace_back();
        piece.node = node;
        piece.nodeToSpawn = nodeToSpawn;
        // Noted now, as the pieces may fall on to other slots before the refill is dealt again.
        // These are the pieces the value above was chosen against.
        for (const auto& neighbour : _boardSlot->AllNeightbours)
            if (BoardSlot* slot = neighbour.Get())
                if (Node* other = slot->CurrentNode.Get(); other && other != node)
                    piece.neighbours.push_back(other);
    }
    return node;
}

// Gives nullptr if the template or its Node is missing, and the slot's CurrentNode is then left
// untouched. Input is locked and stays so; the fills announce the ready board when they are done.
Node* Board::CreateNode(BoardSlot* _boardSlot, std::int64_t nt) {
    engine::Bus().Broadcast(Message::LockInput, true);
    const TemplateRef& ref = GameContext::Of(*this).AssetsConfig().Node_Template;
    engine::SceneObject* proto = ref.Get();
    if (!proto) {
        engine::Log::Warning("Board: the assets configuration's Node_Template (\"" + ref.name +
                             "\") names no registered template; no piece is made");
        return nullptr;
    }
    Node* node = GetScene()->Spawn(*proto, &_boardSlot->Object()).GetComponent<Node>();
    if (!node) {
        engine::Log::Warning("Board: the piece template has no Node; no piece is made");
        return nullptr;
    }
    node->SetupNode(_boardSlot, GameContext::Of(*this).NodeTable().GetNodeData(nt));
    _boardSlot->CurrentNode = node;
    return node;
}

Node* Board::CreateRandomNode(BoardSlot* _boardSlot) {
    engine::Bus().Broadcast(Message::LockInput, true);
    return CreateNode(_boardSlot, NextFallbackValue());
}

// Walks the shuffled bag in a circle. The index goes up before it is used, so a new board starts
// at entry 1, and with 150 entries the 150th call reads entry 0. The result is 0 only if there are
// neither base types nor a first record in the table.
std::int64_t Board::NextFallbackValue() {
    ++loopIndex;
    std::int64_t value = 0;
    if (!loopedRandomizedNodeTypes.empty()) {
        value = loopedRandomizedNodeTypes[static_cast<size_t>(loopIndex) % loopedRandomizedNodeTypes.size()];
    } else {
        // No base types configured: the smallest known value stands in for the bag.
        const auto& table = GameContext::Of(*this).NodeTable().NodesData;
        if (!table.empty() && table.front()) value = table.front()->NodeType;
    }
    return value;
}

// Searches the objects below the board, not the slots' links, so a piece counts wherever it hangs
// in the hierarchy.
int Board::CountHowManyMonitoredNodes(std::int64_t nodeType) const {
    int count = 0;
    for (Node* node : Object().GetComponentsInChildren<Node>())
        if (node->nodeData && node->nodeData->NodeType == nodeType) ++count;
    return count;
}

// One record for each piece, so equal values appear repeatedly. A slot has to be marked as taken
// and also hold a piece.
std::vector<std::shared_ptr<NodeData>> Board::GetAllNodeDataOnBoard() const {
    std::vector<std::shared_ptr<NodeData>> records;
    for (int x = 0; x < ColumnCount(); ++x)
        for (int y = 0; y < RowCount(x); ++y)
            if (BoardSlot* slot = SlotAt(x, y); slot && slot->IsTaken)
                if (Node* node = slot->CurrentNode.Get(); node && node->nodeData)
                    records.push_back(node->nodeData);
    return records;
}

// Looks only at the piece link and not at IsTaken. Each column gets an entry for every row, so the
// positions in the grid match the board's coordinates.
ValueGrid Board::Values() const {
    ValueGrid grid(static_cast<size_t>(ColumnCount()));
    for (int x = 0; x < ColumnCount(); ++x)
        for (int y = 0; y < RowCount(x); ++y) {
            const BoardSlot* slot = SlotAt(x, y);
            const Node* node = slot ? slot->CurrentNode.Get() : nullptr;
            grid[x].push_back(node ? node->Value() : 0);
        }
    return grid;
}

// Uses the same group size and the same test as the fresh deal and the refill, so all three agree
// on what a dead board is.
bool Board::HasMergingDrag() const {
    const int counted = CountedGroupSize(GameContext::Of(*this).GameplayConfig().NeightboursToMerge);
    return AnyDragMakesMerge(Values(), counted);
}

// A board read as 4, 2, 4 gives {4, 2}. The fill shuffles this list, so the order it starts in
// affects which values come out.
std::vector<std::int64_t> Board::GetAllUniqueNodeDataOnBoard() const {
    std::vector<std::int64_t> values;
    for (const auto& record : GetAllNodeDataOnBoard())
        if (!Contains(values, record->NodeType)) values.push_back(record->NodeType);
    return values;
}

}  // namespace game
