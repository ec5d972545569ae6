// Levels as the player meets them: restored, fresh and tutorial boards, the level's numbers, the
// tutorial's wins (the camera's framing is in screen_fit_test).
#include <gtest/gtest.h>

#include "engine/world/camera.h"
#include "engine/world/layers.h"
#include "game/board/node_input.h"
#include "game/content/play_content.h"
#include "scenario.h"

using namespace game;
using scenario::Grid;
using scenario::Scenario;

namespace {

// The saved-level tests fill the record before Start() and compare the running game with it. The
// tutorial tests skip the helper, or undo part of it, so that the tutorial boards come up instead.
class LevelTest : public Scenario {
protected:
    // An unfinished level in the record: these values (columns left to right, bottom to top).
    void SavedLevel(int level, const Grid& values, int score, int lives) {
        PastTutorial(level);
        record.levelSaved = true;
        LevelProgress snapshot;
        // One number stands for both sides, so the grid has to be square: three columns give 3,
        // four give 4.
        snapshot.LevelSize = static_cast<int>(values.size());
        std::int64_t highest = 2;
        for (const auto& column : values)
            for (std::int64_t v : column) {
                snapshot.Nodes.push_back(v);
                highest = std::max(highest, v);
            }
        // The table gets each power of two up to the highest value on the board. A board topped by
        // 16 gives 2, 4, 8 and 16. A value that is no power of two would have no entry here.
        for (std::int64_t v = 2; v <= highest; v *= 2) {
            // Inside this loop the name hides the fixture's own record; the assignment after the
            // loop reaches the fixture's again.
            NodeData record;
            record.NodeType = v;
            record.NodeText = std::to_string(v);
            snapshot.NodesData.push_back(record);
            // 2 stays out of the pool, so a board topped by 16 has the pool {4, 8, 16}. A pool
            // rebuilt from the whole table would differ from it and be noticed.
            if (v >= 4) snapshot.PossibleNodes.push_back(v);
        }
        snapshot.MonitoredNumbers = {2};
        snapshot.CurrentScore = score;
        snapshot.ExtraMoves = lives;
        record.levelProgress = snapshot;
    }
};

struct RestoredCase {
    const char* what;
    int level, score, lives;
    Grid values;
};

// GoogleTest finds this overload by the argument's type and prints the case's name instead of its
// raw bytes.
void PrintTo(const RestoredCase& c, std::ostream* os) {
    *os << c.what;
}

class RestoredLevel : public LevelTest, public ::testing::WithParamInterface<RestoredCase> {};

TEST_P(RestoredLevel, KeepsItsNumberScoreLivesAndBoard) {
    const RestoredCase& c = GetParam();
    SavedLevel(c.level, c.values, c.score, c.lives);
    Start();
    EXPECT_EQ(Game().Progress.Level, c.level);
    EXPECT_EQ(Gameplay().CurrentScore, c.score);
    EXPECT_EQ(Gameplay().extraMoves, c.lives);
    EXPECT_EQ(Values(), c.values);
    // For the 3x3 case this is {4, 8, 16}, for the 4x4 one {4, 8, 16, 32, 64}.
    EXPECT_EQ(CurrentBoard().currentPossibleNodes, record.levelProgress->PossibleNodes);
    EXPECT_EQ(CurrentBoard().numbersMonitored, (std::vector<std::int64_t>{2}));
}

// No two equal values touch along a row or column in either grid, so nothing merges at the start
// and the board can be compared cell by cell. The -1 has to come back as it is, not raised to
// zero.
INSTANTIATE_TEST_SUITE_P(
    Snapshots, RestoredLevel,
    ::testing::Values(RestoredCase{"3x3 with lives left", 7, 42, 2, {{2, 4, 8}, {16, 2, 4}, {8, 16, 2}}},
                      RestoredCase{"4x4 on a configured 3x3, lost to its last life",
                                   3,
                                   5,
                                   -1,
                                   {{2, 4, 8, 16}, {4, 8, 16, 2}, {8, 16, 2, 4}, {16, 2, 4, 64}}}),
    [](const ::testing::TestParamInfo<RestoredCase>& info) {
        // Test names have to be unique, and every index after 0 gets the second name, so a third
        // case needs a name of its own.
        return info.index == 0 ? "Size3" : "Size4OnSize3";
    });

TEST_F(LevelTest, ATutorialRecordWithASnapshotStartsItsTutorialBoard) {
    SavedLevel(1, {{2, 4, 8}, {16, 2, 4}, {8, 16, 2}}, 9, 1);
    // This has to follow SavedLevel, which calls PastTutorial. The snapshot's one life against the
    // expected zero shows that it was not restored.
    record.tutorialDone = false;
    Start();
    EXPECT_EQ(Game().Progress.Level, 1);
    EXPECT_FALSE(Game().Progress.levelSaved);
    EXPECT_EQ(Values(), TutorialBoardLayouts()[1].values);
    EXPECT_EQ(Gameplay().extraMoves, 0);
}

TEST_F(LevelTest, TheTutorialLevelsAreWonByTheirDemonstratedMoves) {
    Start();  // a new player
    struct Step {
        double x1, y1, x2, y2;
    };
    // Indexed by level: the first drag goes down column 1 from row 4 to row 0, the second along
    // the bottom row from column 3 to column 0.
    const Step demonstrated[] = {{1, 4, 1, 0}, {3, 0, 0, 0}};
    for (int level = 0; level < 2; ++level) {
        SCOPED_TRACE(level);
        const TutorialBoardLayout& layout = TutorialBoardLayouts()[static_cast<size_t>(level)];
        EXPECT_EQ(Game().Progress.Level, level);
        EXPECT_EQ(Values(), layout.values);
        EXPECT_EQ(Gameplay().extraMoves, 0);
        const int pickable = engine::Layers::NameToLayer("UserNode");
        for (int x = 0; x < CurrentBoard().ColumnCount(); ++x)
            for (int y = 0; y < CurrentBoard().RowCount(x); ++y) {
                const bool movable = x == layout.movable.x && y == layout.movable.y;
                // The layer alone decides what can be picked up, so exactly one piece, the
                // layout's movable one, may be on it.
                EXPECT_EQ(Piece(x, y)->Object().layer == pickable, movable) << x << "," << y;
                EXPECT_EQ(Piece(x, y)->OriginalPosition.x, Slot(x, y)->GetTransform().Position().x);
            }

        events.clear();
        // The piece at (0, 1) is not the one either demonstrated drag starts from, so this press
        // must select nothing.
        Press(0, 1);
        MoveTo(0, 2);
        Release();
        EXPECT_EQ(Count("OnBoardSlotSelected"), 0) << "a locked piece cannot be picked up";

        const Step& s = demonstrated[level];
        Drag(s.x1, s.y1, s.x2, s.y2);
        ASSERT_TRUE(RunUntil([this] { return Game().GameState() == GameState::GameOverWin; }, 5));
        // Clearing the events does not reset this count, so it is 1 after the first board and 2
        // after the second.
        EXPECT_EQ(LogCount("OnLevelWin"), level + 1);
        EXPECT_EQ(Game().Progress.Level, level + 1);
        Seconds(1);
        // The win has already raised the level, so this builds the board that the next pass
        // checks.
        Game().StartLevel();
        ASSERT_TRUE(Settle());
    }
    EXPECT_TRUE(Game().Progress.tutorialDone);
    EXPECT_EQ(Game().Progress.Level, 3) << "level 2 marks the tutorial done and the fresh board counts on";
    EXPECT_EQ(Gameplay().extraMoves, Config().ExtraMovesOnStart);
    EXPECT_EQ(CurrentBoard().ColumnCount(), Config().BoardSize.x);
}

TEST_F(LevelTest, AFruitlessTutorialMoveLosesTheLevelAndTheSameBoardComesBack) {
    Start();
    // The piece goes sideways instead of down its column. With no extra moves to spend, one move
    // without a merge ends the level, and the level number stays at 0.
    Drag(1, 4, 0, 4);
    ASSERT_TRUE(RunUntil([this] { return Game().GameState() == GameState::GameOverLose; }, 5));
    EXPECT_EQ(Game().Progress.Level, 0);
    Seconds(1);
    Game().StartLevel();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Values(), TutorialBoardLayouts()[0].values);
    EXPECT_EQ(Gameplay().extraMoves, 0);
}

TEST_F(LevelTest, ATutorialBoardTakesTheThemeOnCopiesOfItsTemplatesRecords) {
    Start();
    engine::SceneObject* proto = engine::TemplateLibrary::Instance().Find("TutorialBoard_0");
    ASSERT_NE(proto, nullptr);
    Node* authored = proto->GetComponentInChildren<Node>(true);
    ASSERT_NE(authored, nullptr);
    Node* played = Piece(0, 0);
    // Were the record shared, putting the theme on the played piece would also write it into the
    // template.
    EXPECT_NE(played->nodeData, authored->nodeData);
    EXPECT_EQ(authored->nodeData->NodeMeshMaterial, nullptr) << "the template keeps its own look";
    EXPECT_EQ(played->nodeData->NodeMeshMaterial,
              Game().nodeDataTable.GetNodeData(played->Value())->NodeMeshMaterial);
    EXPECT_NE(played->nodeData->NodeMeshMaterial, nullptr);
}

TEST_F(LevelTest, ASnapshotWithAnEmptyPoolKeepsThePoolTheBoardWasSeededWith) {
    SavedLevel(6, {{2, 4, 8}, {16, 2, 4}, {8, 16, 2}}, 3, 1);
    // Only the pool is emptied; the values, score and lives are still there to restore.
    record.levelProgress->PossibleNodes.clear();
    Start();
    EXPECT_EQ(CurrentBoard().currentPossibleNodes, Gameplay().ascendingNodeTypes);
}

}  // namespace
