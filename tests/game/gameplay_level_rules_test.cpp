// The level's rules on their own, with no scene: what a counted merge, a chain's end, a result
// screen's bonus and a fruitless move are worth and what follows from them.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "game/config/gameplay_configuration.h"
#include "game/config/levels_configuration.h"
#include "game/gameplay/level_rules.h"
#include "game/persistence/player_progress.h"

using namespace game;

namespace {

// Stands in for a scene's level: score, chain counter, extra moves and the tutorial flag come from
// LevelState, and no check is ever running.
class Level : public LevelState {
public:
    bool IsCheckRunning() const override { return false; }
};

class LevelRulesTest : public testing::Test {
protected:
    void SetUp() override {
        // Levels 0 and 1 are the tutorial, so the record's level 3 below is past it.
        levels.NumberOfTutorialLevels = 2;
        configuration.LevelUpExperience = {30, 60, 100};
        // Indexed by the chain's length, which is the combo counter plus one: a counter of 1 is a
        // chain of two and earns 20.
        configuration.ComboExperience = {0, 10, 20, 35};
        record.Level = 3;
        record.tutorialDone = true;
    }
    // Each call builds a fresh LevelRules over the same three objects, so whatever must last from
    // one call to the next has to live in the level or the record. CountMerge's pointer is read
    // after this temporary is gone, so the change it points to can't be held inside it either.
    LevelRules Rules() { return LevelRules(level, record, configuration); }

    GameplayConfiguration configuration;
    LevelsConfiguration levels;
    Level level;
    PlayerProgress record;
};

TEST_F(LevelRulesTest, ACountedMergeIsWorthItsPlaceInTheListAndInTheChain) {
    // One chain: a group of three, then a search that lists [2, 3], then groups that count nothing.
    struct Step {
        int order, absorbed;
        bool counted;
        int points, combo;
    };
    // Points are the group's order plus one plus the combo, times the absorbed count less one. The
    // combo is the counter after this merge has raised it, so a chain's first counted merge adds
    // 0. A group counts from two absorbed up. The rows share one level and must stay in order, as
    // each starts from the counter the row before left.
    const Step steps[] = {
        {0, 2, true, 1, 0},   // (0 + 1 + 0) x 1
        {0, 2, true, 2, 1},   // (0 + 1 + 1) x 1
        {1, 3, true, 8, 2},   // (1 + 1 + 2) x 2
        {0, 1, false, 0, 2},  // a pair: merged, not counted
        {2, 0, false, 0, 2},  // nothing absorbed
        {2, 4, true, 18, 3},  // (2 + 1 + 3) x 3
    };
    int score = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE("group " + std::to_string(s.order) + " absorbing " + std::to_string(s.absorbed));
        const ScoreChange* change = Rules().CountMerge(s.order, s.absorbed);
        ASSERT_EQ(change != nullptr, s.counted);
        // Rows that count nothing carry 0 points, so the running total also proves that an
        // uncounted group leaves the score alone.
        score += s.points;
        if (change) {
            EXPECT_EQ(change->points, s.points);
        }
        // An uncounted group doesn't break the chain either: the counter holds at 2 through both
        // such rows, and the last row takes it to 3.
        EXPECT_EQ(level.globalCombo, s.combo);
        EXPECT_EQ(level.CurrentScore, score);
    }
}

TEST_F(LevelRulesTest, AChainsEndAddsItsExperienceAndItsLengthToTheScore) {
    struct Case {
        int combo;  // the counter when the chain ends
        int exp, playerLevel;
        bool unlockedBefore;
        int points, expAfter, levelAfter;
        bool levelUp, unlocked;
    };
    // A chain's points are its experience plus its length. With a counter of 2 the chain is three
    // long: 35 + 3 = 38 points. The experience goes on the record too, so 50 + 35 = 85 against
    // level 1's need of 60 leaves 25 at level 2.
    const Case cases[] = {
        {-1, 0, 0, false, 0, 0, 0, false, false},  // nothing counted: ComboExperience[0], no length
        {1, 5, 0, false, 20 + 2, 25, 0, false, false},
        {1, 25, 0, false, 20 + 2, 15, 1, true, false},  // 45 of 30: up one, the rest stays
        {2, 50, 1, false, 35 + 3, 25, 2, true, true},   // the level that opens 4x4
        {2, 50, 1, true, 35 + 3, 25, 2, true, false},   // opened before
        {0, 0, 0, false, 10 + 1, 10, 0, false, false},
        {9, 0, 0, false, 35 + 10, 5, 1, true, false},  // past the table: its last entry, one level
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("combo " + std::to_string(c.combo) + ", exp " + std::to_string(c.exp));
        level.globalCombo = c.combo;
        level.CurrentScore = 100;
        record.CurrentExp = c.exp;
        record.PlayerLevel = c.playerLevel;
        record.level4x4Unlocked = c.unlockedBefore;
        const ScoreChange& change = Rules().EndChain();
        EXPECT_EQ(change.chain, c.combo + 1);
        // Back to -1 rather than 0, so that the next chain's first counted merge brings the
        // counter to 0.
        EXPECT_EQ(level.globalCombo, -1);
        EXPECT_EQ(level.CurrentScore - 100, c.points);
        EXPECT_EQ(change.points, c.points);
        EXPECT_EQ(record.CurrentExp, c.expAfter);
        EXPECT_EQ(record.PlayerLevel, c.levelAfter);
        EXPECT_EQ(change.levelUp, c.levelUp);
        EXPECT_EQ(change.unlocked4x4, c.unlocked);
        EXPECT_TRUE(record.level4x4Unlocked == (c.unlockedBefore || c.unlocked));
        // What the bar shows: the total before the need comes off, against the need it was earned at.
        EXPECT_EQ(change.experienceTotal, c.exp + configuration.GetComboExp(c.combo + 1));
        // The need is looked up with the level from before the call, since the record may already
        // have moved on. In the rows that start at level 1 the bar gets 85 of 60 while the record
        // says level 2 with 25.
        EXPECT_EQ(change.levelUpAt, configuration.GetPlayerExperienceToLevelUp(c.playerLevel));
    }
}

TEST_F(LevelRulesTest, AResultScreensBonusGoesIntoTheScoreTwiceAndOntoTheBarOnce) {
    // A need far above both bonuses together (15000) keeps the bar from levelling up, which would
    // take experience off and spoil the differences below.
    configuration.LevelUpExperience = {100000};
    for (const int bonus : {5000, 10000}) {
        SCOPED_TRACE(bonus);
        // Score and experience carry over from the first bonus to the second, so each is measured
        // from where it stood.
        const int score = level.CurrentScore, exp = record.CurrentExp;
        const ScoreChange& change = Rules().AddBonusExperience(bonus);
        EXPECT_EQ(level.CurrentScore - score, 2 * bonus);
        EXPECT_EQ(change.points, 2 * bonus);
        EXPECT_EQ(record.CurrentExp - exp, bonus);
        EXPECT_EQ(change.experience, bonus);
    }
}

TEST_F(LevelRulesTest, TheNewBestIsSaidOnceInARecordsLifeAndNeverInTheTutorial) {
    struct Case {
        bool tutorialDone, saidBefore;
        int best, score, points;
        bool newBest;
    };
    const Case cases[] = {
        {true, false, 100, 98, 1, false},  // 99: not past the best
        {true, false, 100, 99, 1, false},  // 100: level with it
        {true, false, 100, 100, 1, true}, {true, true, 100, 100, 50, false}, {false, false, 0, 0, 30, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("score " + std::to_string(c.score) + " of best " + std::to_string(c.best));
        record.tutorialDone = c.tutorialDone;
        record.showNewBestScoreOnce = c.saidBefore;
        record.BestScore = c.best;
        level.CurrentScore = c.score;
        level.globalCombo = -1;
        // With the counter at -1 and two absorbed, a merge is worth its order plus one, so an
        // order of points - 1 gives exactly the row's points: order 49 gives (49 + 1 + 0) x 1 =
        // 50.
        const ScoreChange* change = Rules().CountMerge(c.points - 1, 2);
        ASSERT_NE(change, nullptr);
        EXPECT_EQ(change->newBest, c.newBest);
        // The flag lasts in the record and silences later announcements, on later boards as well.
        // A score that isn't announced must leave it unset, or the real new best would go unsaid.
        EXPECT_EQ(record.showNewBestScoreOnce, c.saidBefore || c.newBest);
        EXPECT_EQ(record.BestScore, c.best) << "the best itself moves when the board is saved or ends";
    }
    // At a chain's end the best is judged with the experience and the length both in.
    record.tutorialDone = true;
    record.showNewBestScoreOnce = false;
    record.BestScore = 100;
    // This is 79, and the chain of two adds 20 + 2 to make 101, one past the best. With the length
    // left out it would stop at 99 and the best would not be beaten.
    level.CurrentScore = 100 - 20 - 2 + 1;
    level.globalCombo = 1;
    EXPECT_TRUE(Rules().EndChain().newBest);
}

TEST_F(LevelRulesTest, ATutorialBoardIsWonByItsFirstCountedMergeOnce) {
    record.tutorialDone = false;
    record.Level = 0;
    EXPECT_EQ(Rules().CountMerge(0, 1), nullptr) << "a pair wins nothing";
    EXPECT_TRUE(Rules().CountMerge(0, 2)->tutorialWon);
    EXPECT_FALSE(Rules().CountMerge(0, 2)->tutorialWon) << "the chain's next merge";
    EXPECT_FALSE(Rules().EndChain().tutorialWon);
    // The win is latched in the level's tutorialWinSent, not in the chain, so ending the chain
    // doesn't arm it again.
    EXPECT_FALSE(Rules().CountMerge(0, 2)->tutorialWon) << "the same board, a later chain";
    level.tutorialWinSent = false;  // a new board
    EXPECT_TRUE(Rules().CountMerge(0, 2)->tutorialWon);

    record.tutorialDone = true;
    // Cleared so that the finished tutorial alone accounts for there being no win.
    level.tutorialWinSent = false;
    EXPECT_FALSE(Rules().CountMerge(0, 2)->tutorialWon) << "past the tutorial nothing is won by merging";
}

TEST_F(LevelRulesTest, TheTutorialIsTheConfiguredFirstLevelsUntilALevelPastThemStarts) {
    struct Case {
        int level;
        bool doneBefore;
        bool tutorialLevel, doneAfter;
    };
    // IsTutorialLevel goes by the level number against the configured two, while InTutorial goes
    // by the record's tutorialDone. The last row sets them apart: level 0 is a tutorial level, yet
    // the record is no longer in the tutorial.
    const Case cases[] = {
        {0, false, true, false}, {1, false, true, false},
        {2, false, false, true},                         // the first level past the tutorial
        {7, true, false, true},  {0, true, true, true},  // a record that says so keeps it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        record.Level = c.level;
        record.tutorialDone = c.doneBefore;
        EXPECT_EQ(LevelRules::IsTutorialLevel(record, levels), c.tutorialLevel);
        EXPECT_EQ(LevelRules::InTutorial(record), !c.doneBefore) << "before the level starts";
        // StartLevel is what marks the tutorial done, on the first level past it, so the checks of
        // the old state have to come before this call.
        EXPECT_EQ(LevelRules::StartLevel(record, levels), c.tutorialLevel);
        EXPECT_EQ(record.tutorialDone, c.doneAfter);
        EXPECT_EQ(LevelRules::InTutorial(record), !c.doneAfter);
    }
    // The last tutorial level's win raises the level number mid-chain: still the tutorial's chain.
    record.Level = 2;
    record.tutorialDone = false;
    EXPECT_FALSE(LevelRules::IsTutorialLevel(record, levels));
    EXPECT_TRUE(LevelRules::InTutorial(record));
}

TEST_F(LevelRulesTest, AFruitlessMoveSpendsAnExtraMoveAndTheOneTooManyLosesTheLevel) {
    level.extraMoves = 1;
    // Spending the last move brings the count to 0 and play goes on; the level is lost when the
    // count drops below 0.
    ExtraMoveSpent spent = Rules().SpendExtraMove();
    EXPECT_EQ(spent.left, 0);
    EXPECT_FALSE(spent.lost);
    spent = Rules().SpendExtraMove();
    EXPECT_EQ(spent.left, -1) << "the display is told -1 as the level is lost";
    EXPECT_TRUE(spent.lost);
    level.extraMoves = 0;
    EXPECT_TRUE(Rules().SpendExtraMove().lost) << "a tutorial board has none to spend";
}

TEST_F(LevelRulesTest, ABoardsScoreCountsTowardsTheBestButNotAtATutorialLevelsEnd) {
    using When = LevelRules::ScoreCounted;
    struct Case {
        bool tutorialDone;
        When when;
        int best, score, bestAfter;
    };
    // The best moves up to a higher score and stays put for an equal or lower one. The last two
    // rows differ in the moment alone: 40 against a best of 10 is dropped at a tutorial level's
    // end but kept at a save.
    const Case cases[] = {
        {true, When::AtLevelEnd, 100, 150, 150}, {true, When::AtSave, 100, 150, 150},
        {true, When::AtSave, 100, 100, 100},     {true, When::AtLevelEnd, 100, 40, 100},
        {false, When::AtLevelEnd, 10, 40, 10},  // a tutorial level's end
        {false, When::AtSave, 10, 40, 40},      // a save during the tutorial
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("score " + std::to_string(c.score) + " of best " + std::to_string(c.best) +
                     (c.tutorialDone ? "" : " in the tutorial") +
                     (c.when == When::AtSave ? " at a save" : " at the level's end"));
        record.tutorialDone = c.tutorialDone;
        record.BestScore = c.best;
        LevelRules::KeepBestScore(record, c.score, c.when);
        EXPECT_EQ(record.BestScore, c.bestAfter);
        // GiveUpBoard takes no moment and follows the save's rule, so it is held against the save
        // rows. The best is put back first because KeepBestScore has already raised it.
        if (c.when != When::AtSave) continue;
        // Giving the board up counts its score as a save does, and the next board starts from 0.
        record.BestScore = c.best;
        level.CurrentScore = c.score;
        Rules().GiveUpBoard();
        EXPECT_EQ(record.BestScore, c.bestAfter);
        EXPECT_EQ(level.CurrentScore, 0);
    }
}

TEST_F(LevelRulesTest, ScoreAndExperienceStopAtTheirLimit) {
    // With the need at INT_MAX as well, an experience total stopped at the limit exactly fills the
    // bar, which is enough to level up.
    configuration.LevelUpExperience = {INT_MAX};
    level.CurrentScore = INT_MAX - 1;
    record.CurrentExp = INT_MAX - 1;
    Rules().AddBonusExperience(1000);
    EXPECT_EQ(level.CurrentScore, INT_MAX);
    EXPECT_EQ(record.CurrentExp, 0) << "the full bar levels up and nothing is left over";
    EXPECT_EQ(record.PlayerLevel, 1);
    level.globalCombo = 5;
    // Worth (3 + 1 + 6) x 4 = 40 points, added to a score already at its limit.
    Rules().CountMerge(3, 5);
    EXPECT_EQ(level.CurrentScore, INT_MAX);
}

}  // namespace
