/*
 * Checks what a new board holds before play: its columns, slots and neighbour links, the helper
 * slots around it, the frame and the pools of node values. Boards come from the fixture's
 * NewBoard, which takes the requested size, or from a spawned template whose authored layout
 * CreateTutorialBoard completes. The configuration can override the size and saved progress can
 * supply the pool, so tests set those up before they create the board. Creation is observed
 * through the log, the recorded broadcasts and the gameplay manager's current board.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "engine/world/layers.h"
#include "game/core/message.h"

using namespace game;
using board_test::BoardTest;

namespace {

class BoardConstruction : public BoardTest {};

std::string Coord(const BoardSlot* slot) {
    if (!slot) return "-";
    return std::to_string(slot->BoardCoord.x) + "," + std::to_string(slot->BoardCoord.y);
}

TEST_F(BoardConstruction, LinksFrameHelperSlotsAndNamesOf3x3And4x4) {
    struct Case {
        int size;
        engine::Vec3 framePosition;
        float frameSize;
        std::vector<std::string> helpers;
        const char* log;
    };
    // Slots sit one unit apart from the origin, so the frame's centre is (n - 1) / 2 and its side
    // n + 0.25: 1.5 and 4.25 for n = 4. Helpers come column by column, below then above, and then
    // row by row, left then right, 4n in all. The log text runs both dimensions together, hence 33
    // and 44.
    const Case cases[] = {
        {3,
         {1, 1, 0},
         3.25f,
         {"0,-1", "0,3", "1,-1", "1,3", "2,-1", "2,3", "-1,0", "3,0", "-1,1", "3,1", "-1,2", "3,2"},
         "board size: 33"},
        {4,
         {1.5f, 1.5f, 0},
         4.25f,
         {"0,-1", "0,4", "1,-1", "1,4", "2,-1", "2,4", "3,-1", "3,4", "-1,0", "4,0", "-1,1", "4,1", "-1,2",
          "4,2", "-1,3", "4,3"},
         "board size: 44"},
    };
    Build();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        engine::Log::BeginCapture();
        Board& board = NewBoard({c.size, c.size});
        EXPECT_TRUE(engine::Log::Contains(c.log));
        engine::Log::EndCapture();

        ASSERT_EQ(board.ColumnCount(), c.size);
        for (int x = 0; x < c.size; ++x) {
            BoardColumn* column = board.BoardColumns[x].Get();
            EXPECT_EQ(column->Object().name, "BoardColumn_" + std::to_string(x));
            EXPECT_EQ(column->ColumnCoordX, x);
            ASSERT_EQ(board.RowCount(x), c.size);
            for (int y = 0; y < c.size; ++y) {
                BoardSlot* slot = board.SlotAt(x, y);
                EXPECT_EQ(slot->Object().name, "BoardSlot_" + std::to_string(x) + "_" + std::to_string(y));
                EXPECT_EQ(slot->Object().Parent(), &column->Object());
                EXPECT_EQ(slot->GetTransform().Position(), (engine::Vec3{float(x), float(y), 0}));
                EXPECT_EQ(slot->WorldPosition, (engine::Vec3{float(x), float(y), 0}));
                // At the edges SlotAt has to answer null for a coordinate outside the board, which
                // must match an unset link.
                EXPECT_EQ(slot->LeftBoardSlot.Get(), board.SlotAt(x - 1, y));
                EXPECT_EQ(slot->RightBoardSlot.Get(), board.SlotAt(x + 1, y));
                EXPECT_EQ(slot->TopBoardSlot.Get(), board.SlotAt(x, y + 1));
                EXPECT_EQ(slot->BottomBoardSlot.Get(), board.SlotAt(x, y - 1));
                EXPECT_EQ(slot->AllNeightbours[0], slot->LeftBoardSlot);
                EXPECT_EQ(slot->AllNeightbours[1], slot->RightBoardSlot);
                EXPECT_EQ(slot->AllNeightbours[2], slot->TopBoardSlot);
                EXPECT_EQ(slot->AllNeightbours[3], slot->BottomBoardSlot);
                EXPECT_TRUE(slot->IsOnBoard()) << Coord(slot);
            }
        }
        // The corner: only right and top.
        const auto& corner = board.SlotAt(0, 0)->AllNeightbours;
        EXPECT_EQ((std::vector<std::string>{Coord(corner[0].Get()), Coord(corner[1].Get()),
                                            Coord(corner[2].Get()), Coord(corner[3].Get())}),
                  (std::vector<std::string>{"-", "1,0", "0,1", "-"}));

        EXPECT_EQ(board.BoardFrameSR->GetTransform().Position(), c.framePosition);
        EXPECT_EQ(board.BoardFrameSR->size, (engine::Vec2{c.frameSize, c.frameSize}));

        std::vector<std::string> helpers;
        for (const auto& h : board.helperSlots) {
            helpers.push_back(Coord(h.Get()));
            EXPECT_EQ(h->Object().Parent(), board.HelperSlotsTR.Get());
            // Turns the comma into an underscore, so the helper at 0,-1 is named BoardSlot_0_-1.
            EXPECT_EQ(h->Object().name,
                      "BoardSlot_" + Coord(h.Get()).replace(Coord(h.Get()).find(','), 1, "_"));
            EXPECT_FALSE(h->IsOnBoard());
            // Helpers have no links of their own, and the edge slots have none to them, so
            // following neighbours does not leave the board.
            EXPECT_FALSE(h->LeftBoardSlot || h->RightBoardSlot || h->TopBoardSlot || h->BottomBoardSlot);
            auto* cell = h->Object().GetComponentInChildren<engine::SpriteRenderer>(true);
            EXPECT_FALSE(cell->Enabled()) << "helper slots are never seen";
        }
        EXPECT_EQ(helpers, c.helpers);
        // The second argument picks the side and the third the column or row. For vertical moves 0
        // means below and 1 above; for horizontal ones -1 means left and 1 right.
        EXPECT_EQ(Coord(board.GetHelperSlot(MoveDirection::Vertical, 0, 2)), "2,-1");
        EXPECT_EQ(Coord(board.GetHelperSlot(MoveDirection::Vertical, 1, 2)), "2," + std::to_string(c.size));
        EXPECT_EQ(Coord(board.GetHelperSlot(MoveDirection::Horizontal, -1, 1)), "-1,1");
        EXPECT_EQ(Coord(board.GetHelperSlot(MoveDirection::Horizontal, 1, 1)), std::to_string(c.size) + ",1");
        EXPECT_EQ(board.GetHelperSlot(MoveDirection::Horizontal, 1, 99), board.helperSlots.front().Get())
            << "no match answers the first helper slot";

        EXPECT_TRUE(board.SlotAt(1, 1)->collider) << "a slot finds its hit volume";
        EXPECT_EQ(board.SlotAt(1, 1)->Object().layer, engine::Layers::NameToLayer("NodeSlot"));
        board.Object().Destroy();
        Frames(1);
    }
}

TEST_F(BoardConstruction, AnnouncesItselfWithItsTypesAndPool) {
    Build();
    // Events from the first frame pass before recording starts, so the front entry belongs to the
    // board.
    Frames(1);
    RecordBroadcasts();
    Board& board = NewBoard({3, 3});
    ASSERT_FALSE(broadcasts.empty());
    EXPECT_EQ(broadcasts.front(), "OnBoardCreated \"" + board.Object().name + "\"");
    EXPECT_EQ(gameplay->currentBoard.Get(), &board);
    EXPECT_EQ(board.BoardSize, (Vector2Int{3, 3}));
    EXPECT_EQ(board.NumberOfNodeTypes, GameplayConfiguration::instance().NumberOfNodesOnStart_3x3);
    EXPECT_EQ(board.currentPossibleNodes, (std::vector<std::int64_t>{2, 4, 8, 16, 32}));
    EXPECT_TRUE(board.numbersMonitored.empty());
    Board& big = NewBoard({4, 4});
    EXPECT_EQ(big.NumberOfNodeTypes, GameplayConfiguration::instance().NumberOfNodesOnStart_4x4);
    EXPECT_TRUE(big.SlotAt(3, 3)->IsOnBoard());
    // A 3x3 board has coordinates 0 to 2, so 3,3 falls outside once it becomes current, although
    // the bigger board still has that slot.
    NewBoard({3, 3});
    EXPECT_FALSE(big.SlotAt(3, 3)->IsOnBoard()) << "slots answer for the current board, now a 3x3 one";
}

TEST_F(BoardConstruction, DevelopmentSizeOverridesTheRequest) {
    auto config = std::make_unique<GameplayConfiguration>(GameplayConfiguration::instance());
    config->useDevLevelSettings = true;
    config->BoardSize = {5, 4};
    GameplayConfiguration::SetInstance(std::move(config));
    Build();
    Board& board = NewBoard({3, 3});
    EXPECT_EQ(board.ColumnCount(), 5);
    EXPECT_EQ(board.RowCount(0), 4);
    // Two helpers for each of 5 columns and 4 rows: 2 * 5 + 2 * 4 = 18.
    EXPECT_EQ(board.helperSlots.size(), 18u);
}

TEST_F(BoardConstruction, PoolComesFromTheSavedLevelOnlyWhenItHoldsValues) {
    Build();
    auto& progress = gm->Progress;
    progress.levelSaved = true;
    // The saved level has a monitored number but no possible nodes. The pool decides for both:
    // while it is empty, the monitored numbers are ignored too.
    progress.levelProgress = LevelProgress{};
    progress.levelProgress->MonitoredNumbers = {2};
    Board& unsaved = NewBoard({3, 3});
    EXPECT_EQ(unsaved.currentPossibleNodes, (std::vector<std::int64_t>{2, 4, 8, 16, 32}))
        << "an empty saved pool falls back to the known values";
    EXPECT_TRUE(unsaved.numbersMonitored.empty());

    progress.levelProgress->PossibleNodes = {4, 8, 16, 32, 64};
    Board& saved = NewBoard({3, 3});
    EXPECT_EQ(saved.currentPossibleNodes, (std::vector<std::int64_t>{4, 8, 16, 32, 64}));
    EXPECT_EQ(saved.numbersMonitored, (std::vector<std::int64_t>{2}));

    // The saved values stay in place; clearing the flag alone is enough to bring the known ones
    // back.
    progress.levelSaved = false;
    EXPECT_EQ(NewBoard({3, 3}).currentPossibleNodes, (std::vector<std::int64_t>{2, 4, 8, 16, 32}));
}

TEST_F(BoardConstruction, FallbackBagByNumberOfTypes) {
    struct Case {
        int types;
        size_t bagSize;
        std::vector<int> unique;
    };
    // The bag holds 150 / types passes over the unique values, rounded half to even, with at most
    // five such values. Four types give 37.5, so 38 passes of four make 152; six give 25 passes of
    // five, 125. Zero or fewer types give an empty bag.
    const Case cases[] = {
        {3, 150, {2, 4, 8}},
        {4, 152, {2, 4, 8, 16}},
        {5, 150, {2, 4, 8, 16, 32}},
        {6, 125, {2, 4, 8, 16, 32}},
        {12, 60, {2, 4, 8, 16, 32}},
        {0, 0, {}},
        {-2, 0, {}},
    };
    Build();
    Board& board = NewBoard({3, 3});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.types);
        // The same board is refilled for each row, so the lists must be replaced and not appended
        // to.
        board.NumberOfNodeTypes = c.types;
        board.CreateNodeTypeRandomList();
        EXPECT_EQ(board.loopedRandomizedNodeTypes.size(), c.bagSize);
        EXPECT_EQ(board.loopedUniqueNodeTypes, c.unique);
        // Each value fills an equal share, 38 of 152 for four types. With no values the loop does
        // not run, which also avoids dividing by zero.
        for (int value : c.unique)
            EXPECT_EQ(std::count(board.loopedRandomizedNodeTypes.begin(),
                                 board.loopedRandomizedNodeTypes.end(), value),
                      static_cast<long>(c.bagSize / c.unique.size()));
    }
    // 150 / 12 = 12.5 passes: the half goes to the even neighbour, 12 passes of five.
}

TEST_F(BoardConstruction, TutorialBoardKeepsItsAuthoredLayout) {
    Build();
    // A hand-made 2x1 board: its slots and links come with the template.
    engine::SceneObject& proto = engine::TemplateLibrary::Instance().Create("TestTutorialBoard");
    Board& protoBoard = proto.AddComponent<Board>();
    protoBoard.NumberOfNodeTypes = 2;
    engine::SceneObject& column = proto.CreateChild("BoardColumn_0");
    BoardColumn& protoColumn = column.AddComponent<BoardColumn>();
    BoardSlot& low = column.CreateChild("BoardSlot_0_0").AddComponent<BoardSlot>();
    BoardSlot& high = column.CreateChild("BoardSlot_0_1").AddComponent<BoardSlot>();
    high.BoardCoord = {0, 1};
    // The template sets only the named links; AllNeightbours is left for the spawned board to fill
    // in, as checked below.
    low.TopBoardSlot = &high;
    high.BottomBoardSlot = &low;
    protoColumn.BoardSlots = {&low, &high};
    protoBoard.BoardColumns = {&protoColumn};

    RecordBroadcasts();
    Board& board = *scene.Spawn(proto).GetComponent<Board>();
    board.CreateTutorialBoard();
    BoardSlot* spawnedLow = board.SlotAt(0, 0);
    BoardSlot* spawnedHigh = board.SlotAt(0, 1);
    // Spawning copies the template, so its slots must be new objects. A link that still pointed
    // into the template would fail the two checks that follow.
    ASSERT_NE(spawnedLow, &low);
    EXPECT_EQ(spawnedLow->AllNeightbours[2].Get(), spawnedHigh) << "links point into the spawned board";
    EXPECT_EQ(spawnedHigh->AllNeightbours[3].Get(), spawnedLow);
    // Two types give the values 2 and 4, while the pool of possible nodes starts with the same
    // five values as a generated board.
    EXPECT_EQ(board.loopedUniqueNodeTypes, (std::vector<int>{2, 4}));
    EXPECT_EQ(board.currentPossibleNodes, (std::vector<std::int64_t>{2, 4, 8, 16, 32}));
    EXPECT_TRUE(board.helperSlots.empty());
    ASSERT_FALSE(broadcasts.empty());
    EXPECT_EQ(broadcasts.front(), "OnBoardCreated \"" + board.Object().name + "\"");
    EXPECT_EQ(gameplay->currentBoard.Get(), &board);
}

}  // namespace
