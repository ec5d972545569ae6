/*
 * Builds the slot grid, the hidden slots around it and the lists that later spawns draw values
 * from. CreateBoard spawns columns and slots, links neighbours, fits the frame, then makes the
 * helper slots, the fallback bag and the spawn pool, and broadcasts OnBoardCreated last so
 * listeners get a finished grid. CreateTutorialBoard repeats only the linking, bag and pool steps
 * on slots that already stand. No pieces are made here; the fills read the lists left in the
 * board's members.
 */
#include "game/board/board.h"

#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/events/event_bus.h"
#include "game/board/board_column.h"
#include "game/board/board_slot.h"
#include "game/board/level_state.h"
#include "game/board/node.h"
#include "game/config/assets_configuration.h"
#include "game/config/gameplay_configuration.h"
#include "game/core/collections_extensions.h"
#include "game/core/game_context.h"
#include "game/core/message.h"
#include "game/persistence/player_progress.h"

namespace game {

namespace {
// The base values the spawn lists are made of, lowest first.
constexpr int kBaseValues[] = {2, 4, 8, 16, 32};
// Must match the length of kBaseValues, since it caps how far CreateNodeTypeRandomList indexes
// into it.
constexpr int kBaseValueCount = 5;
constexpr double kFallbackBagSize = 150;

// To the nearest integer, halves to the even neighbour.
int RoundHalfToEven(double v) {
    // Splits v into a whole part and a rest from 0 up to 1. 37.5 gives 37 and 0.5, and 37 is odd,
    // so the result is 38; 12.5 stays at 12. The parity test is "!= 0" because a negative odd
    // number leaves -1.
    const double floor = std::floor(v);
    const double rest = v - floor;
    const auto whole = static_cast<long long>(floor);
    if (rest > 0.5 || (rest == 0.5 && whole % 2 != 0)) return static_cast<int>(whole + 1);
    return static_cast<int>(whole);
}

// Returns null after logging the field and the template name, so CreateBoard can look up both
// templates and report both before it gives up.
engine::SceneObject* TemplateOrLog(const TemplateRef& ref, const char* field) {
    engine::SceneObject* proto = ref.Get();
    if (!proto)
        engine::Log::Warning(std::string("Board: the assets configuration's ") + field + " (\"" + ref.name +
                             "\") names no registered template; the board cannot be built");
    return proto;
}
}  // namespace

// Every finished board check leads to a refill through FillDataWithInstant, which is why nothing
// else has to call it during play.
void Board::Awake() {
    Listen(Message::OnBoardSlotSelected, &Board::OnBoardSlotSelected);
    Listen(Message::OnBoardCheckDone, &Board::FillDataWithInstant);
}

// Covers the board's Ref members. The raw piece pointers in refillPieces are not among them, as
// that list is emptied at the end of the refill that fills it.
void Board::RemapRefs(const engine::RefRemap& remap) {
    remap(BoardColumns);
    remap(HelperSlotsTR);
    remap(helperSlots);
    remap(BoardFrameSR);
}

// Gives 0 for a column off the board or no longer there, which lets SlotAt reject any x through
// its row test alone.
int Board::RowCount(int x) const {
    if (x < 0 || x >= ColumnCount()) return 0;
    BoardColumn* column = BoardColumns[x].Get();
    return column ? static_cast<int>(column->BoardSlots.size()) : 0;
}

// The row test comes first and fails for a bad column too, so BoardColumns[x] is reached only with
// a valid index and a live column.
BoardSlot* Board::SlotAt(int x, int y) const {
    if (y < 0 || y >= RowCount(x)) return nullptr;
    return BoardColumns[x]->BoardSlots[y].Get();
}

void Board::CreateBoard(Vector2Int _boardSize) {
    const auto& config = GameContext::Of(*this).GameplayConfig();
    const auto& assets = GameContext::Of(*this).AssetsConfig();
    Object().name = "Board_Level_" + std::to_string(GameContext::Of(*this).Record().Level);
    // The development switch overrides the size the caller asked for.
    BoardSize = config.useDevLevelSettings ? config.BoardSize : _boardSize;
    const int width = BoardSize.x, height = BoardSize.y;
    engine::Log::Line("board size: " + std::to_string(width) + std::to_string(height));

    engine::SceneObject* columnProto = TemplateOrLog(assets.BoardColumn_Template, "BoardColumn_Template");
    engine::SceneObject* slotProto = TemplateOrLog(assets.BoardSlot_Template, "BoardSlot_Template");
    // Stops before anything is spawned; OnBoardCreated is then not broadcast.
    if (!columnProto || !slotProto) return;
    engine::Scene& scene = *GetScene();

    BoardColumns.clear();
    for (int x = 0; x < width; ++x) {
        auto* column = scene.Spawn(*columnProto, &Object()).GetComponent<BoardColumn>();
        if (!column) {
            engine::Log::Warning("Board: the column template has no BoardColumn; the board cannot be built");
            return;
        }
        column->SetupColumn(x);
        // The column is stored before its slots are made, so the index in BoardColumns equals x,
        // and the index in BoardSlots equals y.
        BoardColumns.emplace_back(column);
        for (int y = 0; y < height; ++y) {
            auto* slot = scene.Spawn(*slotProto, &column->Object()).GetComponent<BoardSlot>();
            if (!slot) {
                engine::Log::Warning("Board: the slot template has no BoardSlot; the board cannot be built");
                return;
            }
            slot->SetupSlot(x, y);
            column->BoardSlots.emplace_back(slot);
        }
    }

    // Linking needs a second pass, because the right and upper neighbours do not exist yet while a
    // slot is being spawned. Off the grid SlotAt gives nullptr, and the missing top link is how
    // the drop recognises the top row.
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y)
            SlotAt(x, y)->SetNeighbours(SlotAt(x - 1, y), SlotAt(x + 1, y), SlotAt(x, y + 1),
                                        SlotAt(x, y - 1));

    // The frame's figures assume unit spacing, as the frame art does.
    if (auto* frame = BoardFrameSR.Get()) {
        // Slot centres run from 0 to width - 1, so a 4 by 4 board has its middle at 1.5, 1.5 and a
        // frame of 4.25 by 4.25.
        frame->GetTransform().SetPosition({width * 0.5f - 0.5f, height * 0.5f - 0.5f, 0});
        frame->size = {width + 0.25f, height + 0.25f};
    }

    CreateHelperSlots();
    // Has to be set before CreateNodeTypeRandomList, which sizes the bag by it. Only the width is
    // looked at: 3 takes the 3x3 figure, any other width the 4x4 one.
    NumberOfNodeTypes = width == 3 ? config.NumberOfNodesOnStart_3x3 : config.NumberOfNodesOnStart_4x4;
    CreateNodeTypeRandomList();
    SeedSpawnPool();
    engine::Bus().Broadcast<Board*>(Message::OnBoardCreated, this);
}

// Needs the finished grid, as it takes its size from the columns, and the height from column 0. A
// 4 by 4 board gets 16 helpers, four on each side and none at the corners.
void Board::CreateHelperSlots() {
    helperSlots.clear();
    engine::SceneObject* slotProto = GameContext::Of(*this).AssetsConfig().BoardSlot_Template.Get();
    engine::SceneObject* parent = HelperSlotsTR.Get();
    if (!slotProto) return;
    if (!parent) parent = &Object();
    const int width = ColumnCount(), height = RowCount(0);
    auto make = [&](int x, int y) {
        auto* slot = GetScene()->Spawn(*slotProto, parent).GetComponent<BoardSlot>();
        if (!slot) return;
        slot->SetupSlot(x, y);
        slot->HideVisuals();
        helperSlots.emplace_back(slot);
    };
    for (int x = 0; x < width; ++x) {
        make(x, -1);
        make(x, height);
    }
    for (int y = 0; y < height; ++y) {
        make(-1, y);
        make(width, y);
    }
}

// Vertical fixes the column and horizontal the row, while dir picks the side. On a 4 by 4 board,
// vertical with dir 1 and index 2 looks for (2, 4), and with dir 0 or less for (2, -1). If no
// helper has that coordinate the first one is returned, and nullptr only when there is none to
// give.
BoardSlot* Board::GetHelperSlot(MoveDirection _moveDirection, int dir, int knownIndex) const {
    const int width = ColumnCount(), height = RowCount(0);
    Vector2Int wanted = _moveDirection == MoveDirection::Vertical
                            ? Vector2Int{knownIndex, dir <= 0 ? -1 : height}
                            : Vector2Int{dir <= 0 ? -1 : width, knownIndex};
    for (const auto& ref : helperSlots)
        if (BoardSlot* slot = ref.Get(); slot && slot->BoardCoord == wanted) return slot;
    return helperSlots.empty() ? nullptr : helperSlots.front().Get();
}

// Spawns nothing: each slot gets its own four links handed back through SetNeighbours.
// NumberOfNodeTypes is not set here, so the bag follows the value the member already holds.
void Board::CreateTutorialBoard() {
    for (const auto& columnRef : BoardColumns) {
        BoardColumn* column = columnRef.Get();
        if (!column) continue;
        for (const auto& slotRef : column->BoardSlots)
            if (BoardSlot* slot = slotRef.Get())
                slot->SetNeighbours(slot->LeftBoardSlot.Get(), slot->RightBoardSlot.Get(),
                                    slot->TopBoardSlot.Get(), slot->BottomBoardSlot.Get());
    }
    CreateNodeTypeRandomList();
    SeedSpawnPool();
    engine::Bus().Broadcast<Board*>(Message::OnBoardCreated, this);
}

// Appends to the pool and does not clear it. The snapshot is used only if the level was saved and
// its pool is not empty; otherwise the level's known values start the pool and nothing is added to
// the monitored values.
void Board::SeedSpawnPool() {
    const PlayerProgress& progress = GameContext::Of(*this).Record();
    if (progress.levelProgress && !progress.levelProgress->PossibleNodes.empty() && progress.levelSaved) {
        const auto& snapshot = *progress.levelProgress;
        currentPossibleNodes.insert(currentPossibleNodes.end(), snapshot.PossibleNodes.begin(),
                                    snapshot.PossibleNodes.end());
        numbersMonitored.insert(numbersMonitored.end(), snapshot.MonitoredNumbers.begin(),
                                snapshot.MonitoredNumbers.end());
        return;
    }
    const auto& known = GameContext::Of(*this).Level().ascendingNodeTypes;
    currentPossibleNodes.insert(currentPossibleNodes.end(), known.begin(), known.end());
}

void Board::CreateNodeTypeRandomList() {
    loopedRandomizedNodeTypes.clear();
    loopedUniqueNodeTypes.clear();
    // 150 / 4 gives 38 passes; no types at all give no passes (and an empty bag).
    const int passes = NumberOfNodeTypes > 0 ? RoundHalfToEven(kFallbackBagSize / NumberOfNodeTypes) : 0;
    // More types than base values cannot read past the array: 8 types give 19 passes of 5 values,
    // 95 entries in all.
    const int perPass = NumberOfNodeTypes < kBaseValueCount ? NumberOfNodeTypes : kBaseValueCount;
    for (int pass = 0; pass < passes; ++pass)
        for (int i = 0; i < perPass; ++i) {
            loopedRandomizedNodeTypes.push_back(kBaseValues[i]);
            if (pass == 0) loopedUniqueNodeTypes.push_back(kBaseValues[i]);
        }
    CollectionsExtensions::Shuffle(loopedRandomizedNodeTypes);
}

}  // namespace game
