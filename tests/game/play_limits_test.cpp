// Values at the ends of their range: pieces at the largest value, and the counters that merges feed.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>

#include "engine/events/event_bus.h"
#include "game/board/node_values.h"
#include "game/core/game_context.h"
#include "game/core/message.h"
#include "game/gameplay/level_rules.h"
#include "game/ui/gameplay_screen.h"
#include "scenario.h"

using namespace game;
using scenario::Grid;
using scenario::Scenario;

namespace {

// Puts pieces and counters at their largest values and checks that play goes on without overflow.
// SavedLevelAtTheCap fills the record with a snapshot near kCap, Launch restores it, and Settle
// with a longer limit proves that input opens again. The counter test instead sets score,
// experience and player level directly on a running game.
constexpr std::int64_t kCap = kMaxNodeValue;

class LimitsTest : public Scenario {
protected:
    // An unfinished level whose table ends at the cap and whose pool is all near it.
    void SavedLevelAtTheCap(const Grid& values) {
        PastTutorial();
        record.levelSaved = true;
        LevelProgress snapshot;
        snapshot.LevelSize = static_cast<int>(values.size());
        for (const auto& column : values)
            for (std::int64_t v : column) snapshot.Nodes.push_back(v);
        // The one is widened before the shift because 1 << 58 would not fit an int; 62 is the
        // highest power of two a signed 64-bit value holds. The table gets five entries, and with
        // the cap at 2^62 the pool gets 2^60, 2^61 and 2^62.
        for (int power = 58; power <= 62; ++power) {
            const std::int64_t v = std::int64_t{1} << power;
            NodeData data;
            data.NodeType = v;
            data.NodeText = NodeValueText(v);
            snapshot.NodesData.push_back(data);
            if (v >= kCap / 4) snapshot.PossibleNodes.push_back(v);
        }
        snapshot.ExtraMoves = 3;
        record.levelProgress = snapshot;
    }
};

// A merge of pieces at the cap would make more of the same, and a board of them would merge for as
// long as the refill brought caps back: they merge no more, and input opens at once.
TEST_F(LimitsTest, PiecesAtTheCapNeverMergeAndInputOpensAtOnce) {
    SavedLevelAtTheCap({{kCap, kCap, kCap}, {kCap, kCap, kCap}, {kCap, kCap, kCap}});
    Launch();
    ASSERT_TRUE(Settle(3)) << "input stayed locked";
    EXPECT_EQ(Values(), (Grid{{kCap, kCap, kCap}, {kCap, kCap, kCap}, {kCap, kCap, kCap}}));
    EXPECT_EQ(Count("OnNodeMerge"), 0);
    EXPECT_EQ(Game().nodeDataTable.NodesData.size(), 5u) << "the table grows no further";
    // A move among them merges nothing: it costs an extra move, and input opens again.
    const int lives = Gameplay().extraMoves;
    Drag(0, 0, 0, 2);
    ASSERT_TRUE(Settle(3));
    EXPECT_EQ(Gameplay().extraMoves, lives - 1);
    EXPECT_EQ(Count("OnNodeMerge"), 0);
}

TEST_F(LimitsTest, BelowTheCapPiecesMergeUpToItAndTheTableHoldsEachValueOnce) {
    SavedLevelAtTheCap({{kCap, kCap / 2, kCap}, {kCap / 2, kCap / 2, kCap / 4}, {kCap / 4, kCap, kCap / 4}});
    Launch();
    ASSERT_TRUE(Settle(10)) << "the board never settled: input stayed locked";
    std::set<std::int64_t> seen;
    for (const auto& data : Game().nodeDataTable.NodesData) {
        EXPECT_LE(data->NodeType, kCap);
        EXPECT_TRUE(seen.insert(data->NodeType).second) << "the table holds " << data->NodeType << " twice";
    }
    EXPECT_EQ(Game().nodeDataTable.NodesData.size(), 5u);
    for (const auto& column : Values())
        for (std::int64_t v : column) EXPECT_TRUE(v > 0 && v <= kCap) << v;
    EXPECT_GT(Count("OnNodeMerge"), 0) << "the three halves of the cap merged";
    EXPECT_GE(Gameplay().CurrentScore, 0);
}

// A value past the cap is no piece value: the snapshot is not restored, and it never plays.
TEST_F(LimitsTest, ASavedValuePastTheCapNeverPlays) {
    SavedLevelAtTheCap({{kCap / 2, kCap, kCap / 2}, {kCap, LLONG_MAX, kCap}, {kCap / 2, kCap, kCap / 2}});
    Launch();
    ASSERT_TRUE(Settle(10));
    EXPECT_LE(Values()[1][1], kCap);
}

TEST_F(LimitsTest, ScoreExperienceAndPlayerLevelStopAtTheirLimit) {
    PastTutorial();
    Start();
    Gameplay().CurrentScore = INT_MAX - 1;
    Game().Progress.CurrentExp = INT_MAX - 1;
    Game().Progress.PlayerLevel = INT_MAX;
    LevelRules::Of(GameContext::Of(scene)).AddBonusExperience(1000);
    engine::Bus().Broadcast(Message::OnAddPlayerExp, 1000);
    Frames(120);
    EXPECT_EQ(Gameplay().CurrentScore, INT_MAX);
    EXPECT_GE(Game().Progress.CurrentExp, 0);
    EXPECT_EQ(Game().Progress.PlayerLevel, INT_MAX);
}

}  // namespace
