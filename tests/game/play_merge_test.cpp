// Merge rules and the check cycle, on boards laid out by the test: which piece receives a group, what
// a search reports, the combo's score values, lives, the loss and the next level.
#include <gtest/gtest.h>

#include <random>

#include "game/board/board_column.h"
#include "game/board/merge_moves.h"
#include "game/board/node_input.h"
#include "game/core/message.h"
#include "game/input/input_data.h"
#include "scenario.h"

using namespace game;
using scenario::Grid;
using scenario::Scenario;

namespace {

class MergeTest : public Scenario {
protected:
    void StartPastTutorial() {
        PastTutorial();
        Start();
    }
    // A line record of the row or column through (x, y), dragged piece at (x, y), as a gesture builds it.
    std::shared_ptr<InputData> LineThrough(int x, int y, MoveDirection direction) {
        Node* node = Piece(x, y);
        return std::make_shared<InputData>(direction, 1, node->nodeInput.Get(), nullptr, node);
    }
    bool AnyMarked() {
        for (int x = 0; x < CurrentBoard().ColumnCount(); ++x)
            for (int y = 0; y < CurrentBoard().RowCount(x); ++y)
                if (Slot(x, y)->WasCheckedForSelection) return true;
        return false;
    }
    std::vector<int> MergePayloads() const {
        std::vector<int> out;
        for (const auto& j : Firsts("OnMergeFeedback")) out.push_back(j.get<int>());
        return out;
    }
};

// --- the searches ------------------------------------------------------------------------------------------

TEST_F(MergeTest, TheSearchesMergeEachGroupIntoItsFirstCandidateOnce) {
    StartPastTutorial();
    struct Case {
        const char* what;
        Grid board;
        int x, y;                 // the dragged piece (line searches) or -1 for the whole board
        MoveDirection direction;  // of the line
        std::int64_t value;       // the whole-board search's value
        std::vector<int> result;
        Grid after;  // before any refill; the absorbed pieces are still in their cells, flying
        std::vector<std::pair<int, int>> flying;
    };
    // A result entry is the number of pieces absorbed, one less than the group: four 8s give 3 and
    // a single 16, not a 32. In the third case the 2s at (0, 0), (0, 1) and (1, 0) give 2, and the
    // 4s at (0, 2), (0, 3), (0, 4) and (1, 4) give 3, with (0, 2) receiving as the first of its
    // group in the line.
    const std::vector<Case> cases = {
        {"an L of three 4s, whole board: the leftmost, lowest piece receives",
         {{4, 4, 2}, {4, 2, 8}, {16, 32, 64}},
         -1,
         0,
         MoveDirection::Horizontal,
         4,
         {2},
         {{8, 4, 2}, {4, 2, 8}, {16, 32, 64}},
         {{0, 1}, {1, 0}}},
        {"four in a row with the dragged piece at one end: it receives all three",
         {{8, 2, 4}, {8, 4, 2}, {8, 2, 4}, {8, 4, 2}},
         3,
         0,
         MoveDirection::Horizontal,
         0,
         {3},
         {{8, 2, 4}, {8, 4, 2}, {8, 2, 4}, {16, 4, 2}},
         {{0, 0}, {1, 0}, {2, 0}}},
        {"two separate groups in the moved column give two entries in line order",
         {{2, 2, 4, 4, 4}, {2, 8, 16, 32, 4}, {64, 128, 256, 512, 1024}},
         0,
         0,
         MoveDirection::Vertical,
         0,
         {2, 3},
         {{4, 2, 8, 4, 4}, {2, 8, 16, 32, 4}, {64, 128, 256, 512, 1024}},
         {{0, 1}, {1, 0}, {0, 3}, {0, 4}, {1, 4}}},
        {"equal pieces touching only at corners make no group",
         {{4, 2, 4}, {2, 4, 2}, {4, 2, 4}},
         -1,
         0,
         MoveDirection::Horizontal,
         4,
         {},
         {{4, 2, 4}, {2, 4, 2}, {4, 2, 4}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases differ in shape (3x3, 4x3, 3x5), so the board is rebuilt to the grid's size
        // before the pieces are laid out.
        Levels().SetBoardSize(static_cast<int>(c.board.size()), static_cast<int>(c.board[0].size()));
        Game().StartLevel();
        ASSERT_TRUE(Settle());
        LayOut(c.board);
        // A negative x selects the whole-board search, which uses value; otherwise the line
        // through (x, y) is searched and value is ignored.
        const std::vector<int> result = c.x < 0 ? Gameplay().FindMergesInWholeBoard(c.value)
                                                : Gameplay().FindMerges(*LineThrough(c.x, c.y, c.direction));
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(Values(), c.after);
        for (auto [x, y] : c.flying) EXPECT_TRUE(Piece(x, y)->flyingIntoMerge) << x << "," << y;
        EXPECT_FALSE(AnyMarked()) << "every mark is cleared after a search";
    }
}

// One merge as the scene played it: the cell whose piece rose and the cells the search gave it.
struct PlayedMerge {
    Vector2Int receiver;
    std::vector<Vector2Int> group;
    bool operator==(const PlayedMerge&) const = default;
};

// Watches the scene's searches merge by merge (each receiver announces its new value as it rises).
class MergeWatch {
public:
    explicit MergeWatch(std::function<Grid()> values) : values(std::move(values)), before(this->values()) {
        engine::Bus().Subscribe(Message::OnNodeMerge, this, &MergeWatch::OnNodeMerge);
    }
    ~MergeWatch() { engine::Bus().Unsubscribe(Message::OnNodeMerge, this, &MergeWatch::OnNodeMerge); }
    std::vector<PlayedMerge> played;

private:
    void OnNodeMerge(std::int64_t /*value*/) {
        const Grid now = values();
        PlayedMerge merge;
        for (int x = 0; x < static_cast<int>(now.size()); ++x)
            for (int y = 0; y < static_cast<int>(now[x].size()); ++y)
                if (now[x][y] != before[x][y]) merge.receiver = {x, y};
        for (const auto& slot : GameplayManager::instance()->allConnectedNodes)
            merge.group.push_back(slot->BoardCoord);
        played.push_back(merge);
        before = now;
    }
    std::function<Grid()> values;
    Grid before;
};

// The scene's three searches play exactly what the merge rule answers for the board's values: the
// same groups, each into the same receiver, in the same order, and the same list — on boards laid
// out by hand for the walk's order and on seeded boards crowded with groups.
TEST_F(MergeTest, TheScenesSearchesPlayWhatTheMergeRuleAnswers) {
    StartPastTutorial();
    std::vector<Grid> boards = {
        {{2, 2, 2}, {2, 4, 2}, {2, 2, 2}},  // a ring: the walk goes round it depth first
        {{4, 4, 4}, {4, 4, 4}, {4, 4, 4}},  // one group of everything
        {{2, 4, 2}, {2, 4, 2}, {2, 4, 2}},  // three columns, two of them 2s
        {{8, 8, 2, 2}, {8, 4, 4, 2}, {2, 4, 8, 8}, {2, 2, 8, 4}},
        {{16, 2, 16, 2}, {16, 2, 16, 2}, {4, 4, 4, 4}, {16, 2, 16, 2}},
    };
    std::mt19937 random(7);
    for (int i = 0; i < 10; ++i) {
        const int size = i % 2 ? 4 : 3;
        Grid board(size, std::vector<std::int64_t>(size));
        for (auto& column : board)
            for (auto& v : column) v = std::int64_t{2} << std::uniform_int_distribution<int>(0, 2)(random);
        boards.push_back(board);
    }
    // Each case lays the board out afresh: a search leaves its pieces in flight.
    enum class Search { WholeBoard, Line, LineOfValue };
    int cases = 0;
    for (size_t b = 0; b < boards.size(); ++b) {
        const Grid& board = boards[b];
        const int size = static_cast<int>(board.size());
        std::vector<std::int64_t> values;
        for (const auto& column : board)
            for (std::int64_t v : column)
                if (std::find(values.begin(), values.end(), v) == values.end()) values.push_back(v);
        std::sort(values.begin(), values.end());
        for (const Search search : {Search::WholeBoard, Search::Line, Search::LineOfValue})
            for (const std::int64_t value : values) {
                // The line: row 1 with the piece at its right end dragged, or column 0 with its
                // bottom piece dragged, by the board and the value.
                const bool row = (b + static_cast<size_t>(value)) % 2 == 0;
                const int dx = row ? size - 1 : 0, dy = row ? 1 : 0;
                Config().NeightboursToMerge = 2 + static_cast<int>((b + cases) % 2);
                SCOPED_TRACE(testing::Message()
                             << "board " << b << " search " << static_cast<int>(search) << " value " << value
                             << " groups of " << Config().NeightboursToMerge);
                Levels().SetBoardSize(size, size);
                Game().StartLevel();
                ASSERT_TRUE(Settle());
                LayOut(board);
                std::vector<Vector2Int> line;
                for (int k = 0; k < size; ++k) line.push_back(row ? Vector2Int{k, dy} : Vector2Int{dx, k});
                std::vector<Vector2Int> candidates;
                if (search == Search::WholeBoard) candidates = WholeBoardCandidates(board, value);
                if (search == Search::Line) candidates = MoveCandidates(Vector2Int{dx, dy}, line);
                if (search == Search::LineOfValue) candidates = MoveCandidatesOfValue(board, line, value);
                const MergeSearch rule = SearchMerges(board, candidates, Config().NeightboursToMerge);
                std::vector<PlayedMerge> expected;
                for (const GroupStep& step : rule.steps)
                    if (step.merges) expected.push_back({step.receiver, step.group});

                MergeWatch watch([this] { return Values(); });
                const auto record =
                    LineThrough(dx, dy, row ? MoveDirection::Horizontal : MoveDirection::Vertical);
                const std::vector<int> result =
                    search == Search::WholeBoard ? Gameplay().FindMergesInWholeBoard(value)
                    : search == Search::Line     ? Gameplay().FindMerges(*record)
                                                 : Gameplay().FindMergesForNodeType(*record, value);
                EXPECT_EQ(result, rule.results);
                EXPECT_EQ(watch.played, expected);
                for (int x = 0; x < size; ++x)
                    for (int y = 0; y < size; ++y) {
                        bool flies = false;
                        for (const PlayedMerge& merge : expected)
                            flies = flies || std::find(merge.group.begin(), merge.group.end(),
                                                       Vector2Int{x, y}) != merge.group.end();
                        EXPECT_EQ(Piece(x, y)->flyingIntoMerge, flies) << x << "," << y;
                    }
                EXPECT_FALSE(AnyMarked());
                if (HasFailure()) return;
                ++cases;
            }
    }
    RecordProperty("cases", cases);
}

TEST_F(MergeTest, APairMergesUncountedWhenTwoAreEnough) {
    Config().NeightboursToMerge = 2;
    StartPastTutorial();
    LayOut({{2, 4, 8}, {16, 2, 32}, {64, 128, 256}});
    const std::vector<int> result = Gameplay().FindMergesInWholeBoard(2);
    // An empty result cannot tell a merged pair from no merge at all, so the board's values have
    // to be compared as well.
    EXPECT_TRUE(result.empty()) << "a pair is merged but not listed";
    EXPECT_EQ(Values(), (Grid{{2, 4, 8}, {16, 2, 32}, {64, 128, 256}})) << "corners only: no pair";
    LayOut({{2, 2, 8}, {16, 4, 32}, {64, 128, 256}});
    EXPECT_TRUE(Gameplay().FindMergesInWholeBoard(2).empty());
    EXPECT_EQ(Values(), (Grid{{4, 2, 8}, {16, 4, 32}, {64, 128, 256}}));
    EXPECT_TRUE(Piece(0, 1)->flyingIntoMerge);
}

// --- through the drag --------------------------------------------------------------------------------------

TEST_F(MergeTest, AnLOfThreeFoursMadeByADragMergesIntoTheDraggedPieceAsOneEight) {
    StartPastTutorial();
    LayOut({{4, 2, 8}, {16, 4, 32}, {4, 64, 128}});
    events.clear();
    Drag(2, 0, 1, 0);
    EXPECT_EQ(PiecesFlyingIntoMerge(), 2);
    EXPECT_EQ(MergePayloads(), (std::vector<int>{1}));
    EXPECT_EQ(Piece(1, 0)->Value(), 8) << "one value step for the whole group";
    EXPECT_TRUE(Piece(0, 0)->flyingIntoMerge);
    EXPECT_TRUE(Piece(1, 1)->flyingIntoMerge);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Gameplay().extraMoves, Config().ExtraMovesOnStart) << "a counted merge costs no life";
    EXPECT_EQ(Gameplay().globalCombo, -1);
}

TEST_F(MergeTest, APairMadeByAMoveMergesUncountedCostsALifeAndItsCellIsRefilled) {
    Config().NeightboursToMerge = 2;
    StartPastTutorial();
    LayOut({{2, 4, 8}, {16, 2, 64}, {128, 256, 512}});
    events.clear();
    Drag(1, 1, 1, 0);  // the 2 lands beside the other 2
    EXPECT_EQ(PiecesFlyingIntoMerge(), 1);
    EXPECT_TRUE(MergePayloads().empty()) << "the pair is not counted";
    EXPECT_EQ(Piece(1, 0)->Value(), 4);
    ASSERT_TRUE(Settle()) << "the board froze";
    EXPECT_EQ(Count("OnMergeFeedback"), 0);
    EXPECT_EQ(Gameplay().extraMoves, Config().ExtraMovesOnStart - 1);
    for (const auto& column : Values())
        for (std::int64_t v : column) EXPECT_GT(v, 0);
}

TEST_F(MergeTest, AChainOfCountedGroupsRaisesEachScoreValue) {
    Config().BoardSize = {4, 4};
    StartPastTutorial();
    // The drag makes three 8s in the top row; the 4s below (a group of three and one of four) wait
    // for the check after the refill, which finds them both.
    LayOut({{4, 4, 2, 8}, {4, 32, 16, 8}, {2, 4, 4, 16}, {32, 4, 4, 8}});
    events.clear();
    Drag(3, 3, 2, 3);
    EXPECT_EQ(PiecesFlyingIntoMerge(), 2) << "the drag's check finds only the three 8s";
    ASSERT_TRUE(Settle());
    const std::vector<int> payloads = MergePayloads();
    ASSERT_GE(payloads.size(), 3u);
    EXPECT_EQ(std::vector<int>(payloads.begin(), payloads.begin() + 3), (std::vector<int>{1, 2, 8}));
    ASSERT_EQ(Count("OnMergeFeedbackFinal"), 1);
    EXPECT_EQ(Firsts("OnMergeFeedbackFinal")[0], static_cast<int>(payloads.size()))
        << "the chain's length: every counted group since the combo began";
    EXPECT_EQ(Gameplay().globalCombo, -1);
    EXPECT_EQ(Gameplay().extraMoves, Config().ExtraMovesOnStart);
}

TEST_F(MergeTest, TheValueByValueMoveCheckLetsAMergesResultJoinTheNextValue) {
    Config().CheckBoardFromLowerToHigher = true;
    StartPastTutorial();
    // The 4 dragged into the middle row makes three 4s; their 8 then stands beside two 8s.
    LayOut({{4, 4, 8}, {2, 16, 8}, {32, 4, 64}});
    events.clear();
    // The 4 changes places with the 16, which puts 4s at (0, 0), (0, 1) and (1, 1). An 8 at (1, 1)
    // touches the one at (1, 2), which touches the one at (0, 2), so a second group of three is
    // complete without a refill.
    Drag(2, 1, 1, 1);
    EXPECT_EQ(Count("OnDisableInput"), 1) << "this check also disables input";
    ASSERT_TRUE(Settle());
    const std::vector<int> payloads = MergePayloads();
    ASSERT_GE(payloads.size(), 2u);
    EXPECT_EQ(std::vector<int>(payloads.begin(), payloads.begin() + 2), (std::vector<int>{1, 2}))
        << "the 8 the 4s made was checked with the 8s in the same run";
    EXPECT_EQ(Gameplay().extraMoves, Config().ExtraMovesOnStart);
}

// --- lives, loss and the next level ------------------------------------------------------------------------

TEST_F(MergeTest, FruitlessMovesSpendTheLivesAndTheLastOneLosesTheLevel) {
    Config().ExtraMovesOnStart = 1;
    StartPastTutorial();
    const int level = Game().Progress.Level;
    const Grid quiet = {{2, 4, 8}, {16, 32, 64}, {128, 256, 512}};
    LayOut(quiet);
    events.clear();
    Drag(0, 0, 1, 0);
    ASSERT_TRUE(Settle());
    // The same drag again swaps the two pieces back. It also merges nothing, and takes the lives
    // from 0 to -1, where the level is lost: 0 still allows one more move.
    Drag(0, 0, 1, 0);
    EXPECT_FALSE(Settle(3)) << "a lost level takes no more moves";
    std::vector<std::pair<int, bool>> lives;
    for (const auto& e : events)
        if (e.name == "OnPlayerLifesChanged") lives.emplace_back(e.args[0].get<int>(), e.args[1].get<bool>());
    EXPECT_EQ(lives, (std::vector<std::pair<int, bool>>{{0, true}, {-1, true}}));
    EXPECT_EQ(Count("OnLevelLoose"), 1);
    EXPECT_EQ(LogCount("OnLevelLoose"), 1);
    EXPECT_TRUE(Game().nodeDataTable.NodesData.empty()) << "a loss clears the table";
    EXPECT_EQ(Game().Progress.Level, level) << "the next fresh level counts on";

    // The number goes up when the next level is created, not at the loss, so it is compared on
    // both sides of this call.
    Game().StartLevel();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Game().Progress.Level, level + 1);
    std::vector<std::int64_t> table;
    for (const auto& record : Game().nodeDataTable.NodesData) table.push_back(record->NodeType);
    EXPECT_EQ(table, (std::vector<std::int64_t>{2, 4, 8, 16, 32})) << "the start table again";
    EXPECT_EQ(Gameplay().ascendingNodeTypes, table);
    EXPECT_EQ(Gameplay().extraMoves, 1);
    EXPECT_EQ(Gameplay().CurrentScore, 0);
    // The table reaches 32, but a fresh board is dealt from its three lowest values.
    for (const auto& column : Values())
        for (std::int64_t v : column) EXPECT_TRUE(v == 2 || v == 4 || v == 8) << v;
}

}  // namespace
