/*
 * Checks which values pieces receive in a first deal, in a level resumed from a snapshot and in a
 * refill. The choices are random, so most rules are tried over many seeds: seed, build a board,
 * fill it, read it back as a grid, then drop it and run a frame. gameplay->fillingDuringGameplay
 * separates the modes: false means a first fill, which turns it to true when done, so loops set it
 * again before each deal. The rest of the tests call the value choice directly with prepared
 * neighbours and pools.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "game/board/merge_moves.h"
#include "game/core/collections_extensions.h"
#include "game/core/message.h"

using namespace game;
using board_test::BoardTest;
using board_test::Grid;

namespace {

class BoardFill : public BoardTest {};

// Looking right and up from each cell covers each adjacent pair once. Empty cells hold 0 and two
// of them side by side count as equal, so the grid should be full.
bool HasEqualNeighbours(const Grid& g) {
    for (size_t x = 0; x < g.size(); ++x)
        for (size_t y = 0; y < g[x].size(); ++y) {
            if (x + 1 < g.size() && g[x][y] == g[x + 1][y]) return true;
            if (y + 1 < g[x].size() && g[x][y] == g[x][y + 1]) return true;
        }
    return false;
}

// Takes in a 0 for empty cells as well, so callers that test against allowed values expect a full
// grid.
std::set<std::int64_t> Distinct(const Grid& g) {
    std::set<std::int64_t> out;
    for (const auto& column : g) out.insert(column.begin(), column.end());
    return out;
}

// The board is destroyed at the end of the next frame; a new one can be built meanwhile.
void Drop(Board& board) {
    // Callers run one frame afterwards; without it the boards of earlier seeds would pile up in
    // the scene.
    board.Object().Destroy();
}

TEST_F(BoardFill, NewBoardNeverShowsTwoEqualNeighbours) {
    Build();
    for (int size : {3, 4})
        for (std::uint64_t seed = 1; seed <= 150; ++seed) {
            // Seeding comes before NewBoard, so whatever construction draws at random is tied to
            // the seed as well and a reported seed can be replayed.
            engine::Random::Seed(seed);
            // The fill of the previous seed left this at true, and a deal made in that state would
            // follow the refill rules.
            gameplay->fillingDuringGameplay = false;
            Board& board = NewBoard({size, size});
            board.FillBoardInstant();
            const Grid values = Values(board);
            ASSERT_FALSE(HasEqualNeighbours(values)) << size << "x" << size << " seed " << seed;
            // The first deal may use just the base types of this board, which can be fewer than
            // the pool holds.
            std::set<std::int64_t> allowed(board.loopedUniqueNodeTypes.begin(),
                                           board.loopedUniqueNodeTypes.end());
            for (auto v : Distinct(values)) ASSERT_TRUE(allowed.count(v)) << v << " seed " << seed;
            for (int x = 0; x < size; ++x)
                for (int y = 0; y < size; ++y) ASSERT_TRUE(board.SlotAt(x, y)->IsTaken);
            EXPECT_TRUE(gameplay->fillingDuringGameplay);
            Drop(board);
            Frames(1);
        }
}

// A fresh deal always offers a drag that makes a counted merge (the default group of three), so the
// first move need not cost an extra move. Dealt through the game's own path, 1,000 seeds a size.
TEST_F(BoardFill, EveryFreshDealOffersAMergingDrag) {
    Build();
    // A group smaller than three is not a counted merge, so a lower configured number is raised to
    // 3.
    const int counted = std::max(3, GameplayConfiguration::instance().NeightboursToMerge);
    for (int size : {3, 4}) {
        // Failures are counted and compared after the loop, so a broken rule reports how many of
        // the 1,000 deals are affected.
        int dead = 0;
        for (std::uint64_t seed = 1; seed <= 1000; ++seed) {
            engine::Random::Seed(seed);
            gameplay->fillingDuringGameplay = false;
            Board& board = NewBoard({size, size});
            board.FillBoardInstant();
            const Grid values = Values(board);
            // The search for a mergeable deal must not relax the other rule: a deal is kept only
            // if it also has no equal neighbours.
            EXPECT_FALSE(HasEqualNeighbours(values)) << size << "x" << size << " seed " << seed;
            if (!AnyDragMakesMerge(values, counted)) ++dead;
            Drop(board);
            Frames(1);
        }
        EXPECT_EQ(dead, 0) << size << "x" << size << ": fresh deals without a merging drag";
    }
}

TEST_F(BoardFill, ADealThatCanNeverMergeStopsAfterItsBoundWithOneLine) {
    Build();
    // One column of three, three values, no two equal neighbours: never three equal pieces.
    Board& board = NewBoard({1, 3});
    board.NumberOfNodeTypes = 3;
    board.CreateNodeTypeRandomList();
    engine::Log::BeginCapture();
    board.FillBoardInstant();
    const auto log = engine::Log::EndCapture();
    EXPECT_EQ(std::count(log.begin(), log.end(),
                         "Board: 100 deals in a row offer no drag that merges; the last one stays"),
              1);
    EXPECT_FALSE(HasEqualNeighbours(Values(board)));
    // Rejected deals exist as values only and pieces are made for the one that stays. Making them
    // for each deal would leave up to 300 objects under the board.
    EXPECT_EQ(board.Object().GetComponentsInChildren<Node>().size(), 3u) << "one deal's pieces, made once";
}

TEST_F(BoardFill, AnnouncementsOfANewAndOfAResumedLevel) {
    Build();
    // Start-up announcements pass before recording begins; the list below is compared in full.
    Frames(2);
    Board& board = NewBoard({3, 3});
    RecordBroadcasts();
    board.FillBoardInstant();
    std::vector<std::string> expected{"OnLockInput true", "OnDisableInput"};
    // One lock for each piece created, nine on a 3x3 board.
    for (int i = 0; i < 9; ++i) expected.push_back("OnLockInput true");
    // The first announcement starts the whole-board check (its lock); the second finds it waiting.
    expected.insert(expected.end(),
                    {"OnBoardReady", "OnLockInput true", "OnBoardReadyForInput", "OnBoardReady"});
    EXPECT_EQ(broadcasts, expected);

    gm->Progress.levelProgress = LevelProgress{};
    gm->Progress.levelProgress->Nodes = {2, 4, 2, 4, 2, 4, 2, 4, 2};
    Board& resumed = NewBoard({3, 3});
    // Cleared after NewBoard, so the new board's own creation message is not part of the list.
    broadcasts.clear();
    resumed.FillBoardInstantFromSave();
    // assign replaces the earlier expectation. A resumed level has the same nine locks but neither
    // the opening pair that disables input nor OnBoardReadyForInput between the two ready
    // messages.
    expected.assign(9, "OnLockInput true");
    expected.insert(expected.end(), {"OnBoardReady", "OnLockInput true", "OnBoardReady"});
    EXPECT_EQ(broadcasts, expected);
    EXPECT_EQ(Values(resumed), (Grid{{2, 4, 2}, {4, 2, 4}, {2, 4, 2}}))
        << "columns in order, slot 0 first; no exclusion applies to saved values";
}

TEST_F(BoardFill, ShortOrGappedSnapshotFillsTheRestByTheSpawnRule) {
    Build();
    gm->Progress.levelProgress = LevelProgress{};
    // Slot (0,1) was empty when the snapshot was taken; the snapshot ends after five slots.
    gm->Progress.levelProgress->Nodes = {8, 0, 8, 16, 8};
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        engine::Random::Seed(seed);
        Board& board = NewBoard({3, 3});
        board.FillBoardInstantFromSave();
        const Grid values = Values(board);
        EXPECT_EQ(values[0][0], 8);
        EXPECT_EQ(values[0][2], 8);
        EXPECT_EQ(values[1][0], 16);
        EXPECT_EQ(values[1][1], 8);
        // The five slots left open by the snapshot. They are filled as a spawn would be, from {2,
        // 4, 8, 16}.
        for (auto [x, y] : {std::pair{0, 1}, {1, 2}, {2, 0}, {2, 1}, {2, 2}}) {
            const std::int64_t v = values[x][y];
            EXPECT_TRUE(v == 2 || v == 4 || v == 8 || v == 16) << "the pool less its largest (32), got " << v;
            EXPECT_TRUE(board.SlotAt(x, y)->IsTaken);
            // Left and below were filled before it.
            EXPECT_TRUE(x == 0 || values[x - 1][y] != v) << "seed " << seed;
            EXPECT_TRUE(y == 0 || values[x][y - 1] != v) << "seed " << seed;
        }
        Drop(board);
        Frames(1);
    }
}

TEST_F(BoardFill, FirstFillWithProtectionCutsTheTopValues) {
    // allowed and mustAppear bound the cut from both sides: a value outside the set means too
    // little was removed, and a largest allowed value that does not turn up in 60 seeds means too
    // much was.
    struct Case {
        int types;
        std::int64_t preplaced;  // at the top-right slot, 0 for none
        std::set<std::int64_t> allowed;
        std::int64_t mustAppear;
    };
    const Case cases[] = {
        {5, 0, {2, 4, 8, 16}, 16},   // {2..32}: more than three, the largest goes
        {5, 64, {2, 4, 8, 16}, 16},  // {2..64}: more than five, the two largest go
        {3, 0, {2, 4, 8}, 8},        // {2, 4, 8}: nothing goes
    };
    Build();
    // The table starts with values up to 32. Without a record for 64 the preplaced piece could not
    // show that value.
    GrowTableTo(64);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.allowed.size() + c.preplaced);
        std::set<std::int64_t> seen;
        for (std::uint64_t seed = 1; seed <= 60; ++seed) {
            engine::Random::Seed(seed);
            Board& board = NewBoard({3, 3});
            board.NumberOfNodeTypes = c.types;
            // The bag was built with the configured number of types, so it is rebuilt after the
            // number is changed.
            board.CreateNodeTypeRandomList();
            // A piece already on the board widens the range: with a 64 present there are six
            // values, the two largest are cut and 16 is again the highest left.
            if (c.preplaced) Lay(board, {{0, 0, 0}, {0, 0, 0}, {0, 0, c.preplaced}});
            gameplay->fillingDuringGameplay = false;
            board.FillBoard_DataOnly_Random(true);
            Grid values = Values(board);
            // The preplaced 64 is the last entry of column 2. It was not chosen by the fill, so it
            // is removed before the values are checked.
            if (c.preplaced) values[2].pop_back();
            for (auto v : Distinct(values)) {
                ASSERT_TRUE(c.allowed.count(v)) << v << " seed " << seed;
                seen.insert(v);
            }
            Drop(board);
            Frames(1);
        }
        EXPECT_TRUE(seen.count(c.mustAppear)) << "the cut took one value too many";
    }
}

TEST_F(BoardFill, RefillForcesTheLastOneOrTwoOfTheSmallestMonitoredValue) {
    // The monitored value is 2. With one or two left on the board the refill forces more of them;
    // with three there are enough for a group, and with none left the value is given up.
    struct Case {
        Grid laid;  // column 2 empty
        int monitoredCount;
        bool forced;
    };
    const Case cases[] = {
        {{{16, 8, 4}, {4, 16, 8}, {0, 0, 0}}, 0, false},
        {{{2, 8, 4}, {4, 16, 8}, {0, 0, 0}}, 1, true},
        {{{2, 8, 4}, {4, 2, 8}, {0, 0, 0}}, 2, true},
        {{{2, 8, 2}, {4, 2, 8}, {0, 0, 0}}, 3, false},
    };
    Build();
    GrowTableTo(64);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.monitoredCount);
        for (std::uint64_t seed = 1; seed <= 20; ++seed) {
            engine::Random::Seed(seed);
            Board& board = NewBoard({3, 3});
            Lay(board, c.laid);
            // The pool leaves out 2, so a 2 in the refilled column can come from the forcing
            // alone.
            board.currentPossibleNodes = {4, 8, 16, 32, 64};
            board.numbersMonitored = {2};
            gameplay->fillingDuringGameplay = true;
            engine::Log::BeginCapture();
            board.FillDataWithInstant();
            const auto log = engine::Log::EndCapture();
            EXPECT_NE(std::find(log.begin(), log.end(), "Zostalo: " + std::to_string(c.monitoredCount)),
                      log.end());
            const auto column = Values(board)[2];
            if (c.forced) {
                // Each new piece is made in the top slot: the first two see no 2 there and take it; the
                // third sees the 2 that fell below it and takes a pool value (never the pool's top, 64).
                EXPECT_EQ(column[0], 2);
                EXPECT_EQ(column[1], 2);
                // 8 is missing from the accepted values because the piece at (1, 2), to the left
                // of the top slot, is an 8.
                EXPECT_TRUE(column[2] == 4 || column[2] == 16 || column[2] == 32) << column[2];
            } else {
                for (auto v : column) EXPECT_TRUE(v == 4 || v == 8 || v == 16 || v == 32) << v;
            }
            // A monitored value stays on the list while pieces of it remain and is removed once
            // the count is zero.
            EXPECT_EQ(board.numbersMonitored,
                      c.monitoredCount == 0 ? std::vector<std::int64_t>{} : std::vector<std::int64_t>{2});
            Drop(board);
            Frames(1);
        }
    }
}

TEST_F(BoardFill, ChoosingAValue) {
    Build();
    Board& board = NewBoard({3, 3});
    // The centre slot's neighbours: left 2, right 4, top 8, bottom 16.
    Lay(board, {{0, 2, 0}, {16, 0, 8}, {0, 4, 0}});
    BoardSlot* centre = board.SlotAt(1, 1);

    std::vector<std::int64_t> pool{2, 4, 8, 16, 32};
    // The neighbours exclude 2, 4, 8 and 16, so 32 is the one pool value left and the result does
    // not depend on the shuffle.
    Node* node = board.CreateNotMergableNode(centre, pool, 4);
    EXPECT_EQ(node->Value(), 32) << "the forced value is a neighbour's: the pool decides";
    EXPECT_EQ(centre->CurrentNode.Get(), node);
    // The centre must be empty again before the next choice, and the destruction needs a frame to
    // take effect.
    node->Object().Destroy();
    Frames(1);

    pool = {2, 4, 8, 16, 32};
    // 64 is no neighbour's value, so it passes the exclusion. The missing record is noticed
    // afterwards, which is why the piece can end up as a 2 beside the 2 on its left.
    node = board.CreateNotMergableNode(centre, pool, 64);
    EXPECT_EQ(node->Value(), 2) << "64 has no record in the table yet: it shows as the smallest";
    node->Object().Destroy();
    Frames(1);

    pool = {2, 4, 8, 16};
    const int before = board.loopIndex;
    node = board.CreateNotMergableNode(centre, pool, 0);
    EXPECT_EQ(board.loopIndex, before + 1) << "every value excluded: the fallback bag";
    // The index is raised before it is used, so the piece takes element before + 1, wrapped at the
    // bag's length.
    EXPECT_EQ(node->Value(), board.loopedRandomizedNodeTypes[static_cast<size_t>(before + 1) % 150]);
}

TEST_F(BoardFill, TheShuffleHappensEvenWhenTheForcedValueIsTaken) {
    Build();
    Board& board = NewBoard({3, 3});
    std::vector<std::int64_t> pool{2, 4, 8, 16};
    // The same seed is set twice: first to compute the expected order, then for the call itself.
    // The orders agree only if the call shuffles first. Skipping the shuffle for a forced value
    // would also shift later random draws.
    engine::Random::Seed(99);
    std::vector<std::int64_t> expected = pool;
    CollectionsExtensions::Shuffle(expected);
    engine::Random::Seed(99);
    board.CreateNotMergableNode(board.SlotAt(0, 0), pool, 8);
    EXPECT_EQ(pool, expected) << "the caller's list is reordered";
    EXPECT_EQ(board.SlotAt(0, 0)->CurrentNode->Value(), 8);
}

TEST_F(BoardFill, FallbackBag) {
    Build();
    Board& board = NewBoard({3, 3});
    // loopIndex starts at 0 and is raised before each read, so three pieces read elements 1, 2 and
    // 3 % 3 = 0, giving 4, 8 and 2.
    board.loopedRandomizedNodeTypes = {2, 4, 8};
    EXPECT_EQ(board.CreateRandomNode(board.SlotAt(0, 0))->Value(), 4)
        << "the first fallback piece takes element 1";
    EXPECT_EQ(board.CreateRandomNode(board.SlotAt(0, 1))->Value(), 8);
    EXPECT_EQ(board.CreateRandomNode(board.SlotAt(0, 2))->Value(), 2) << "the bag is read in a loop";

    board.NumberOfNodeTypes = 0;
    board.CreateNodeTypeRandomList();
    // With zero types the bag has no elements, so wrapping the index by its size would divide by
    // zero; the table's first value is used before that.
    ASSERT_TRUE(board.loopedRandomizedNodeTypes.empty());
    EXPECT_EQ(board.CreateRandomNode(board.SlotAt(1, 0))->Value(), 2)
        << "no base types: the table's first value instead of a division by zero";
}

TEST_F(BoardFill, RefillNeverSpawnsThePoolsTopValue) {
    Build();
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        engine::Random::Seed(seed);
        Board& board = NewBoard({3, 3});
        // An empty board makes each seed choose nine values, 360 over the loop, so a top value
        // that slipped through would very likely show.
        Lay(board, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
        gameplay->fillingDuringGameplay = true;
        board.FillDataWithInstant();
        for (auto v : Distinct(Values(board))) ASSERT_NE(v, 32) << "seed " << seed;
        Drop(board);
        Frames(1);
    }
}

TEST_F(BoardFill, ResumedLevelsFirstRefillFillsInPlaceThenSwitchesToRefills) {
    Build();
    GrowTableTo(64);
    Board& board = NewBoard({3, 3});
    // Column 1 has its 8 at the top above two gaps. A refill would drop it to the bottom; a first
    // fill must leave it there. The 64 makes the range {2..64}, so 32 and 64 are cut.
    Lay(board, {{64, 4, 2}, {0, 0, 8}, {4, 8, 16}});
    Node* top = board.SlotAt(1, 2)->CurrentNode.Get();
    gameplay->fillingDuringGameplay = false;
    board.FillDataWithInstant();
    EXPECT_EQ(board.SlotAt(1, 2)->CurrentNode.Get(), top) << "no dropping in first-fill mode";
    const Grid values = Values(board);
    for (int y : {0, 1}) {
        const auto v = values[1][y];
        EXPECT_TRUE(v == 2 || v == 4 || v == 8 || v == 16) << "{2..64} less its two largest, got " << v;
    }
    // The switch happens at the end of this fill, so the next one drops pieces.
    EXPECT_TRUE(gameplay->fillingDuringGameplay);
}

TEST_F(BoardFill, PiecesOnTheBoardAndTheSpawnPickList) {
    Build();
    Board& board = NewBoard({3, 3});
    Lay(board, {{8, 2, 0}, {2, 4, 8}, {0, 0, 0}});
    board.SlotAt(2, 0)->IsTaken = false;
    board.CreateNode(board.SlotAt(2, 0), 16);  // not marked taken: not counted
    // Values are listed by first appearance, column by column from the bottom: 8 and 2 from column
    // 0, then 4 from column 1, whose 2 and 8 are already known.
    EXPECT_EQ(board.GetAllUniqueNodeDataOnBoard(), (std::vector<std::int64_t>{8, 2, 4}));
    EXPECT_EQ(board.GetAllNodeDataOnBoard().size(), 5u);
    EXPECT_EQ(board.CountHowManyMonitoredNodes(8), 2);
    EXPECT_EQ(board.CountHowManyMonitoredNodes(16), 1) << "every piece under the board counts";

    const auto picks = gameplay->GetNodeTypesToSpawn();
    // The list has the configured length even if the board shows fewer distinct values, so a value
    // may be picked more than once.
    EXPECT_EQ(picks.size(), static_cast<size_t>(GameplayConfiguration::instance().NumberOfNodesToChoose));
    // The 16 in the slot that is not marked taken must not be offered, although
    // CountHowManyMonitoredNodes does find it.
    for (const auto& p : picks) EXPECT_TRUE(p->NodeType == 2 || p->NodeType == 4 || p->NodeType == 8);
}

}  // namespace
